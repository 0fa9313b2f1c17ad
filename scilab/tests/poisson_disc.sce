// The road of one typical request: a disc, a Poisson problem, the mesh and the values back in Scilab.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

vl_exec("border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(40));" + ..
        "solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; }; plot(u);");
[c, t, v] = getvlResult("u");
nv = size(c, 1);
check(size(c, 2) == 3 & size(t, 2) == 5 & and(size(v) == [nv 1]), "shapes of the three outputs");
check(and(c(:, 1) == (0:nv-1)'), "vertex numbers from 0");
check(min(t(:, 2:4)) == 1 & max(t(:, 2:4)) == nv, "triangle vertices run from 1 to nv");
check(and(t(:, 5) == 0), "last triangle column");
exact = (1 - c(:, 2).^2 - c(:, 3).^2) / 4;
check(max(abs(v - exact)) < 0.01, "u is (1 - x^2 - y^2)/4 at the vertices");
w = getvlResult("x");
check(and(w == c(:, 2)), "the values of x are the abscissas");
[c2, t2] = getvlResult();
check(and(c2 == c) & and(t2 == t), "the mesh alone");
exit(0);
