// Every example of the help pages runs as written, each from a state without a session.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

// The pages next to this script's folder in the sources, or in the installed toolbox (test_run).
pages = "";
try
  pages = get_absolute_file_path("help_examples.sce") + "../help/en_US";
end
if ~isdir(pages) then
  pages = strsubst(atomsGetInstalledPath("velmora"), "SCIHOME", SCIHOME) + "/help/en_US";
end
files = findfiles(pages, "*.xml");
files(files == "master_help.xml") = [];
check(size(files, "*") == 7, "the seven help pages in " + pages);
for f = files'
  doc = xmlRead(pages + "/" + f);
  examples = xmlXPath(doc, "//db:programlisting[@role=""example""]", ["db", "http://docbook.org/ns/docbook"]);
  check(examples.size > 0, f + " has an example");
  for k = 1:examples.size
    code = examples(k).content;
    try
      vl_end();
    end
    // execstr runs the lines in a scope of their own; errcatch tells whether one failed.
    status = execstr(strsplit(strcat(code, ascii(10)), ascii(10)), "errcatch");
    check(status == 0, "the example of " + f + " fails: " + strcat(lasterror(), " "));
  end
  xmlDelete(doc);
end
exit(0);
