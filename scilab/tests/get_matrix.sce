// getMatrix after vl_problem(..., 1): the profile of a scalar and of a 2 x 2 problem, then nothing left.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

problems = ["solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };", ..
            "solve(u, v) { pde(u) -laplace(u) = 1; on(a) u = 0; pde(v) -laplace(v) - u = 0; on(a) v = 0; };"];
for b = 1:2
  // Each session meshes the disc again (the generator's random choices may change the vertex count).
  vl_exec("border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(16));");
  nv = size(getvlResult("x"), 1);
  vl_problem(problems(b), 1);
  [values, jlow, jhigh, blocksize] = getMatrix();
  check(blocksize == b, "block size");
  check(and(size(jlow) == [nv 1]) & and(size(jhigh) == [nv 1]), "one profile entry per row");
  check(and(jlow <= (0:nv-1)') & and(jhigh >= (0:nv-1)'), "the diagonal is stored");
  check(size(values, 1) == sum(jhigh - jlow + 1) * b^2, "values = profile entries x block size^2");
  try
    [values, jlow, jhigh, blocksize] = getMatrix();
    check(%f, "second getMatrix");
  catch
    m = lasterror();
    check(strindex(m, "getMatrix: ???") <> [], "second getMatrix: " + m);
  end
end
exit(0);
