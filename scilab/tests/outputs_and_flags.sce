// What comes back from the functions that return nothing useful, and the checks of vl_problem's flag:
// a call refused for its outputs or its flag runs nothing.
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

// n counts the programs that ran; getvlResult reads it at every vertex of th.
vl_exec("border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(c(20)); number n = 0;");
function check_runs(k, what)
  v = getvlResult("th, n");
  check(size(v, 1) > 3 & and(v == k), what + ": n is " + string(v(1)) + ", expected " + string(k));
endfunction

// One output: the call runs once and gives 0.
r = vl_exec("n = n + 1;");
check(r == 0, "r = vl_exec(...) gives 0");
check_runs(1, "r = vl_exec");
r = vl_problem("n = n + 1;");
check(r == 0, "r = vl_problem(...) gives 0");
check_runs(2, "r = vl_problem");
// As a statement: no output at all, not even ans.
clear ans;
vl_exec("n = n + 1;");
check(~exists("ans"), "vl_exec as a statement sets ans");
check_runs(3, "vl_exec as a statement");

// Two outputs are refused before anything runs.
twoOutputs = [
  "[a, b] = vl_exec(""n = n + 1;"")", "vl_exec: Wrong number of output argument(s)"
  "[a, b] = vl_problem(""n = n + 1;"")", "vl_problem: Wrong number of output argument(s)"
  "[a, b] = vl_problem(""n = n + 1;"", 1)", "vl_problem: Wrong number of output argument(s)"
];
for i = 1:size(twoOutputs, 1)
  m = failure(twoOutputs(i, 1));
  check(strindex(m, twoOutputs(i, 2)) <> [], twoOutputs(i, 1) + " -> " + m);
  check_runs(3, twoOutputs(i, 1));
end

// The flag: a finite real scalar that fits an integer.
badFlags = [
  "%nan", "vl_problem: Error, argument 2 must be a finite number, not Nan."
  "%inf", "vl_problem: Error, argument 2 must be a finite number, not Inf."
  "-%inf", "vl_problem: Error, argument 2 must be a finite number, not Inf."
  "1 + %i", "vl_problem: Error, argument 2 must be a real scalar, not a complex number."
  "%i", "vl_problem: Error, argument 2 must be a real scalar, not a complex number."
  """x""", "vl_problem: Error, a real scalar expected as argument 2."
  "[1 2]", "vl_problem: Error, a real scalar expected as argument 2."
  "[]", "vl_problem: Error, a real scalar expected as argument 2."
  "%t", "vl_problem: Error, a real scalar expected as argument 2."
  "3e9", "vl_problem: Error, argument 2 is too large for a flag."
];
for i = 1:size(badFlags, 1)
  code = "vl_problem(""n = n + 1;"", " + badFlags(i, 1) + ")";
  m = failure(code);
  check(m == badFlags(i, 2), code + " -> " + m);
  check_runs(3, code);
end
vl_problem("n = n + 1;", -2.9);
check_runs(4, "the flag -2.9");

// buildMesh and UpdateMesh: 0 for one output; two outputs refused before the mesh is touched.
sq = [0 0; 2 0; 2 1; 0 1; 0 0];
b = tlist(["b", "s"], list(sq, 1));
r = buildMesh(b, "m");
check(r == 0, "r = buildMesh(...) gives 0");
[c0, t0] = getvlResult();
check(max(c0(:, 2)) == 2, "the mesh of buildMesh");
m = failure("[a, z] = buildMesh(tlist([""b"", ""s""], list(sq / 2, 1)), ""m"")");
check(strindex(m, "buildMesh: Wrong number of output argument(s)") <> [], "two outputs of buildMesh -> " + m);
m = failure("[a, z] = UpdateMesh(tlist([""b"", ""s""], list(sq / 2, 1)), ""m"")");
check(strindex(m, "UpdateMesh: Wrong number of output argument(s)") <> [], "two outputs of UpdateMesh -> " + m);
[c, t] = getvlResult();
check(and(c == c0), "a refused call changed the mesh");
r = UpdateMesh(tlist(["b", "s"], list(sq / 2, 1)), "m");
check(r == 0, "r = UpdateMesh(...) gives 0");
[c, t] = getvlResult();
check(max(c(:, 2)) == 1, "the mesh of UpdateMesh");
check(vl_end() == 0, "vl_end gives 0");
exit(0);
