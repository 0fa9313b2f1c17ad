// getvlResult of a P2 array: one value per degree of freedom (the vertices, then the sides in the
// files' order), their points in the first output, each triangle as four; getMatrix of a P2 problem
// is refused.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

function v = quadratic(x, y)
  v = x.^2 + 3*x.*y - 2*y.^2 + x - 1;
endfunction

file = TMPDIR + "/p2_results_q.txt";
vl_exec("border a(t=0,1){x=t;y=0;} border b(t=0,1){x=1;y=t;} border c(t=0,1){x=1-t;y=1;} " + ..
        "border d(t=0,1){x=0;y=1-t;} mesh th = buildmesh(a(5)+b(5)+c(5)+d(5));" + ..
        "femp2 q = x*x + 3*x*y - 2*y*y + x - 1; save(""" + file + """, q);");
[xy, tri] = getvlResult();
nv = size(xy, 1); nt = size(tri, 1);
ne = nv + nt - 1;  // Euler's relation for a square
check(size(getvlResult("x"), 1) == nv, "an expression without P2 arrays: one value per vertex");

v = getvlResult("q");
check(and(size(v) == [nv + ne, 1]), "one value per vertex and per side");
[c, t, w] = getvlResult("q");
check(and(w == v), "the same values with three outputs");
check(and(size(c) == [nv + ne, 3]), "one row of points per value");
check(and(c(:, 1) == (0:nv+ne-1)'), "rows numbered from 0");
check(and(c(1:nv, :) == xy), "the vertices first, as in the mesh");
check(max(abs(w - quadratic(c(:, 2), c(:, 3)))) < 1e-12, "the quadratic at every point");
// The side rows are midpoints of sides of the mesh.
for i = nv+1:nv+ne
  p = c(i, 2:3);
  found = %f;
  for k = 1:nt
    for s = 0:2
      a = xy(tri(k, 2 + s), 2:3); b = xy(tri(k, 2 + modulo(s + 1, 3)), 2:3);
      if norm((a + b) / 2 - p) < 1e-14 then found = %t; end
    end
  end
  check(found, "row " + string(i) + " is a side midpoint");
end
check(size(t, 1) == 4 * nt, "each triangle as four");
areas = 0;
for k = 1:4*nt
  a = c(t(k, 2), 2:3); b = c(t(k, 3), 2:3); d = c(t(k, 4), 2:3);
  s = (b(1) - a(1)) * (d(2) - a(2)) - (b(2) - a(2)) * (d(1) - a(1));
  check(s > 0, "quarter " + string(k) + " counterclockwise");
  areas = areas + s / 2;
end
check(abs(areas - 1) < 1e-12, "the quarters cover the square");
// save writes the same values in the same order, to six digits.
saved = fscanfMat(file);
check(saved(1) == nv + ne, "the count in the file");
check(max(abs(saved(2:$) - w) ./ max(1, abs(w))) < 5e-6, "the file gives the values in the order of the host");

try
  vl_problem("femp2 u = 0; solve(u) { pde(u) -laplace(u) = 1; on(a, b, c, d) u = 0; };", 1);
  check(%f, "getMatrix capture of a P2 solve");
catch
  m = strcat(lasterror(), " ");
  check(strindex(m, "getMatrix: the matrix of a system with unknowns outside P1 has no profile layout") <> [], m);
end
exit(0);
