// The rows of lasterror() after an engine error: the framed text, then for a compile error where it is
// (line, column, the source line, a caret under the column); no row ends in a carriage return.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

function rows = errorRows(code)
  rows = [];
  try
    execstr(code);
  catch
    rows = lasterror();
  end
endfunction

function expectRows(code, want)
  got = errorRows(code);
  check(and(size(got) == size(want)), code + ": " + string(size(got, 1)) + " rows: " + strcat(got, "|"));
  for i = 1:size(want, 1)
    check(got(i) == want(i), code + ": row " + string(i) + " is """ + got(i) + """, not """ + want(i) + """");
  end
endfunction

nl = ascii(10);
// The error is the unknown c on line 3; a tab before it stays a tab under it.
program = "number a = 1;" + nl + "number b = 2;" + nl + ascii(9) + "print(a + c);" + nl;
expectRows("vl_exec(program)", [
  "vl_exec: problem when calling velmora_code: *** Velmora compile error ***"
  " Unknown variable"
  "at line 3, column 12 of the program text"
  ascii(9) + "print(a + c);"
  ascii(9) + "          ^"]);
// A missing end is expected right after the last token, not in the blanks that follow.
expectRows("vl_problem(""number q = 1;"" + nl + ""if q > 0 then {print(q);"" + nl + nl, 0)", [
  "vl_problem: problem when calling velmora_code: *** Velmora compile error ***"
  "Unexpected symbol:  end "
  "at line 2, column 25 of the program text"
  "if q > 0 then {print(q);"
  "                        ^"]);
expectRows("vl_exec(""number sin = 1;"")", [
  "vl_exec: problem when calling velmora_code: *** Velmora compile error ***"
  " Cannot redeclare this as a number "
  "at line 1, column 8 of the program text"
  "number sin = 1;"
  "       ^"]);
// Execute and query errors have no place; their last row ends the sentence.
expectRows("vl_exec(""border a(t=0,1){x=t;y=0;}; mesh th = buildmesh(a(30000));"")", [
  "vl_exec: problem when calling velmora_code: *** Velmora execute error ***"
  " Too many points on a border: at most 20000."]);
// Without a session the row under the system's own text says what ended it.
expectRows("v = getvlResult(""x"")", [
  "getvlResult: problem when calling get_vl_results."
  "None data has been capted !!!"
  "The last call''s error ended the session and discarded its definitions: run a program with vl_exec first."]);
vl_exec("number a = 1;");
vl_end();
expectRows("v = getvlResult(""x"")", [
  "getvlResult: problem when calling get_vl_results."
  "None data has been capted !!!"
  "vl_end ended the session: run a program with vl_exec first."]);
vl_exec("border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(c(10));");
expectRows("v = getvlResult(""x); y"")", [
  "getvlResult: problem when calling get_vl_results."
  "*** Velmora compile error ***"
  " Not a mesh name and expressions: ""x); y""."]);

// The console shows the same place after the framed diagnostic.
child = TMPDIR + "/error_rows.sce";
mputl(["exec(""" + VELMORA_LOADER + """, -1);"
       "try; vl_exec(""number a = 1;"" + ascii(10) + ""print(a + zz);""); catch; caught = 1; end"
       "exit(0);"], child);
[out, status] = unix_g("scilab-cli -nwni -nb -f " + child);
check(status == 0, "the child Scilab failed");
k = find(out == "*** Compile error ***");
check(size(k, "*") == 1, "one compile diagnostic on the console: " + strcat(out, "|"));
check(and(out(k + 1:k + 4) == [" Unknown variable"; "at line 2, column 11 of the program text"; "print(a + zz);"; "          ^"]), ..
      "the console: " + strcat(out(k:$), "|"));

// A Scilab that has run no program yet.
mputl(["exec(""" + VELMORA_LOADER + """, -1);"
       "try; v = getvlResult(""x""); catch; mprintf(""%s\n"", lasterror()); end"
       "exit(0);"], child);
[out, status] = unix_g("scilab-cli -nwni -nb -f " + child);
check(status == 0, "the child Scilab failed");
// The rows after the loader's own.
check(size(out, 1) >= 3, "before any program: " + strcat(out, "|"));
check(and(out($ - 2:$) == ["getvlResult: problem when calling get_vl_results."; "None data has been capted !!!"; ..
                           "No program has run yet: run one with vl_exec first."]), "before any program: " + strcat(out, "|"));
exit(0);
