// vl_exec(text, "quiet") and vl_problem(text, flag, "quiet"): the console shows only what the program
// prints and its errors, for that call only; a wrong last argument is refused before anything runs.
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

refused = [
  "vl_exec(""number r = 1;"", ""loud"")", "vl_exec: Error, argument 2 must be ""quiet"", not ""loud"".";
  "vl_exec(""number r = 1;"", ""Quiet"")", "vl_exec: Error, argument 2 must be ""quiet"", not ""Quiet"".";
  "vl_exec(""number r = 1;"", 1)", "vl_exec: Error, the string ""quiet"" expected as argument 2.";
  "vl_exec(""number r = 1;"", [""quiet"", ""quiet""])", "vl_exec: Error, the string ""quiet"" expected as argument 2.";
  "vl_problem(""number r = 1;"", 0, ""loud"")", "vl_problem: Error, argument 3 must be ""quiet"", not ""loud"".";
  "vl_problem(""number r = 1;"", 0, 2)", "vl_problem: Error, the string ""quiet"" expected as argument 3.";
  "vl_problem(""number r = 1;"", ""quiet"")", "vl_problem: Error, a real scalar expected as argument 2.";
];
for i = 1:size(refused, 1)
  m = failure(refused(i, 1));
  check(m == refused(i, 2), refused(i, 1) + " -> " + m);
end
m = failure("vl_exec(""number r = 1;"", ""quiet"", 1)");
check(m == "vl_exec: Wrong number of input argument(s): 1 to 2 expected.", "three arguments to vl_exec: " + m);
m = failure("vl_problem(""number r = 1;"", 0, ""quiet"", 1)");
check(m == "vl_problem: Wrong number of input argument(s): 1 to 3 expected.", "four arguments to vl_problem: " + m);
check(strindex(failure("vl_exec(""print(r);"")"), "Unknown variable") <> [], "a refused call ran its text");

// What the console shows comes from another Scilab, whose standard output is read back.
child = TMPDIR + "/vl_exec_quiet.sce";
mputl(["exec(""" + VELMORA_LOADER + """, -1);"
       "vl_exec(""number n = 3; for i = 1 to n do print(""""turn"""", i);"", ""quiet"");"
       "vl_exec(""border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(c(20));"" + .."
       "        ""solve(u) { pde(u) -laplace(u) = 1; on(c) u = 0; }; print(""""solved"""", n);"", ""quiet"");"
       "vl_problem(""print(""""problem"""", n + 1);"", 1, ""quiet"");"
       "try; vl_exec(""print(""""last""""); mesh t2 = readmesh(""""missing.msh"""");"", ""quiet""); catch; caught = 1; end"
       "vl_exec(""print(""""loud"""");"");"
       "exit(0);"], child);
[out, status] = unix_g("cd " + TMPDIR + " && scilab-cli -nwni -nb -f " + child);
check(status == 0, "the child Scilab failed: " + strcat(out, "|"));
k = find(out == "turn 1");
check(size(k, "*") == 1, "the first print: " + strcat(out, "|"));
// The caught error is in lasterror() only: a quiet call does not repeat it on the console.
quiet = ["turn 1"; "turn 2"; "turn 3"; "solved 3"; "problem 4"; "last"];
check(size(out, 1) >= k + size(quiet, 1), "the quiet calls: " + strcat(out(k:$), "|"));
check(and(out(k:k + size(quiet, 1) - 1) == quiet), "the quiet calls: " + strcat(out(k:$), "|"));
// The next call without "quiet" has its traces again.
loud = out(k + size(quiet, 1):$);
check(loud(1) == "-- Compile --" & loud($) == "loud" & or(loud == "-- Execute --"), "the call after: " + strcat(loud, "|"));
exit(0);
