// Builds what the toolbox needs beyond its compiled libraries (tools/package builds those and runs this
// script): the help chapter, from help/en_US into jar/. Building help needs Scilab with Java (not
// scilab-cli) and a display (Xvfb will do).
mode(-1);
function velmoraBuild()
  root = get_absolute_file_path("builder.sce");
  if ~isfile(root + "lib/libvelmora_c.so") then
    error("Velmora builder: lib/libvelmora_c.so is missing; make the package with tools/package");
  end
  if getscilabmode() == "NWNI" then
    error("Velmora builder: building the help needs Scilab with Java: run scilab -nw, not scilab-cli");
  end
  tbx_build_help("Velmora", root + "help/en_US");
endfunction
velmoraBuild();
clear velmoraBuild;
