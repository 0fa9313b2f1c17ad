// getvlResult compiles a mesh name and expressions, nothing else: no text given to it runs a statement.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

function msg = failure(code)
  msg = "";
  try
    execstr(code);
  catch
    msg = strcat(lasterror(), ascii(10));
  end
endfunction

session = "border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh sq = buildmesh(c(8)); mesh th = buildmesh(c(30));" + ..
          "solve(u) { pde(u) -laplace(u) = 1; on(c) u = 0; };";
vl_exec(session);

// What it accepts: an expression on the current mesh, or on a mesh it names.
[c, t, v] = getvlResult("x");
check(and(v == c(:, 2)), "x at the vertices");
v = getvlResult("2*x + y");
check(max(abs(v - 2 * c(:, 2) - c(:, 3))) < 1e-5, "an expression");
u = getvlResult("u");
check(max(abs(u - (1 - c(:, 2).^2 - c(:, 3).^2) / 4)) < 0.01, "the solution");
[c8, t8, v8] = getvlResult("sq, y");
check(size(c8, 1) < size(c, 1) & and(v8 == c8(:, 3)), "an expression on a named mesh");
check(failure("v = getvlResult(""x // a comment"")") == "", "a comment is no statement");

// Texts that would run statements if pasted into a program: each is refused with a message that
// quotes it, and nothing of it runs (the files they would write are not there).
hostile = [
  "x); savemesh(th, ""inj1.amdba""); (1"
  "x); savemesh(th, ""inj2.amdba""); plot(x"
  "x; savemesh(th, ""inj3.amdba"")"
  "savemesh(th, ""inj4.amdba"")"
  "x, savemesh(th, ""inj5.amdba"")"
  """inj6.ps"", x"
  "x) plot(""inj7.ps"", x"
  "x}; savemesh(th, ""inj8.amdba""); {x"
  "th, x); savemesh(th, ""inj9.amdba""); (x"
  "number q = 1"
  "u = 1"
  "(x"
  "x)"
  "x;"
  ";"
  ""
  "x,"
  ",x"
  "x y"
  "u +"
  "exit"
];
for i = 1:size(hostile, 1)
  failure("vl_end()");  // a fresh session for each: a compile error ends the session
  vl_exec(session);
  m = failure("v = getvlResult(hostile(i))");
  check(strindex(m, "getvlResult: problem when calling get_vl_results.") == 1, hostile(i) + " -> " + m);
  check(strindex(m, """" + hostile(i) + """") <> [], "the message quotes " + hostile(i) + ": " + m);
end
check(findfiles(pwd(), "inj*") == [], "an injected statement wrote a file");

// exit in a query would end Scilab: it runs in another Scilab, which must reach its own exit(7).
child = TMPDIR + "/getvlresult_exit.sce";
mputl(["exec(""" + VELMORA_LOADER + """, -1);"
       "vl_exec(""border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(c(10));"");"
       "try; v = getvlResult(""x); exit; (1""); catch; caught = 1; end"
       "try; v = getvlResult(""x; exit""); catch; caught = 1; end"
       "try; v = getvlResult(""exit""); catch; caught = 1; end"
       "exit(7);"], child);
[out, status] = unix_g("scilab-cli -nwni -nb -f " + child);
check(status == 7, "a query ended Scilab (status " + string(status) + ")");
exit(0);
