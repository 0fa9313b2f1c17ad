// vl_exec, vl_problem and vl_end in a real Scilab session: persistence, errors, argument checks.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

// Runs f (a string of Scilab code) and returns the error message, or "" when it did not fail.
function msg = failure(code)
  msg = "";
  try
    execstr(code);
  catch
    msg = strcat(lasterror(), " ");  // one row per line of the message
  end
endfunction

vl_exec("number a = 2; print(a*3+1);");
check(failure("vl_exec(""print(a);"")") == "", "a later text sees a name of an earlier one");

m = failure("vl_exec(""print(zz);"")");
check(strindex(m, "vl_exec: problem when calling velmora_code: *** Velmora compile error ***") <> [], "compile error framed: " + m);
check(strindex(m, "Unknown variable") <> [], "the whole message reaches Scilab: " + m);
m = failure("vl_exec(""print(a);"")");
check(m <> "", "an error discards the earlier names");

vl_exec("number kept = 3;");
m = failure("vl_exec(""border a(t=0,1){x=t;y=0;}; mesh th = buildmesh(a(30000));"")");
check(strindex(m, "vl_exec: problem when calling velmora_code: *** Velmora execute error ***") <> [], "execute error framed: " + m);
check(strindex(m, "Too many points on a border") <> [], "the execute message reaches Scilab: " + m);
check(failure("vl_exec(""print(kept);"")") <> "", "the next call starts from a fresh state");

m = failure("vl_exec([""a"", ""b""])");
check(strindex(m, "vl_exec: Error, a single string expected.") <> [], "1x2 string refused: " + m);
m = failure("vl_exec(3)");
check(strindex(m, "a single string expected") <> [], "a number is refused: " + m);

check(failure("vl_problem(""number b = 1;"", 2.9)") == "", "vl_problem with a flag");
check(failure("vl_problem(""print(b);"")") == "", "vl_problem without a flag");
m = failure("vl_problem(""print(b);"", ""x"")");
check(m <> "", "vl_problem refuses a string flag");

r = vl_end();
check(r == 0, "vl_end destroys the session and returns 0");
m = failure("vl_end()");
check(strindex(m, "vl_end: Syntax analyser already destroyed") <> [], "second vl_end: " + m);

exit(0);
