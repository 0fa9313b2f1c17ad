// Borders handed in from Scilab, a solve whose matrix is fetched and checked in Scilab.
// The half disc x^2 + y^2 < 1, y > 0: its arc is a Velmora expression border (t from 0 to pi,
// 40 points, which the mesh generator spreads again along the curve through them), its base a
// border of Scilab coordinates (21 points from (-1,0) to (1,0), the domain on their left). On it -laplace(u) = 1 with u = (1 - x^2)/4 on the base and u = 0 on the arc has
// the exact solution u = (1 - x^2 - y^2)/4.
// Run it with: tools/run examples/host_borders.sce
xs = linspace(-1, 1, 21)';
borders = tlist(["halfdisc", "arc", "base"], ..
                list("x=cos(t);y=sin(t);", 0, %pi, 20, 2), ..
                list([xs, zeros(xs)], 1));
buildMesh(borders, "th");
// A nonzero flag keeps the solve's matrix for getMatrix.
vl_problem("solve(u) { pde(u) -laplace(u) = 1; on(arc) u = 0; on(base) u = (1 - x*x)/4; };", 1);
[values, jlow, jhigh, b] = getMatrix();
[xy, tri, u] = getvlResult("u");
vl_exec("plot(""host_borders"", u);");     // writes host_borders.ps
nv = size(xy, 1);
x = xy(:, 2); y = xy(:, 3);

// The mesh: its area and its boundary vertices (those on an edge of one triangle only).
areas = zeros(size(tri, 1), 1);
e = [];
for k = 1:size(tri, 1)
  v = tri(k, 2:4);
  areas(k) = ((x(v(2)) - x(v(1))) * (y(v(3)) - y(v(1))) - (x(v(3)) - x(v(1))) * (y(v(2)) - y(v(1)))) / 2;
  e = [e; gsort(v([1 2]), "g", "i"); gsort(v([2 3]), "g", "i"); gsort(v([3 1]), "g", "i")];
end
[edges, k] = unique(e, "r");
count = zeros(size(edges, 1), 1);
for i = 1:size(e, 1)
  j = find(edges(:, 1) == e(i, 1) & edges(:, 2) == e(i, 2));
  count(j) = count(j) + 1;
end
onBoundary = unique(edges(count == 1, :));
interior = setdiff(1:nv, onBoundary);
mprintf("vertices %d\n", nv);
mprintf("triangles %d\n", size(tri, 1));
mprintf("area %.10f\n", sum(areas));
mprintf("boundary vertices %d\n", size(onBoundary, "*"));
mprintf("vertices - edges + triangles %d\n", nv - size(edges, 1) + size(tri, 1));

// A = L*U from the profile (one value per entry, b = 1): row i stores columns jlow(i)..jhigh(i);
// those up to the diagonal are L, those after it U, whose unit diagonal is not stored.
ij = [];
for i = 1:nv
  cols = (jlow(i):jhigh(i))' + 1;
  ij = [ij; i * ones(cols), cols];
end
lower = ij(:, 2) <= ij(:, 1);
L = sparse(ij(lower, :), values(lower), [nv, nv]);
U = sparse(ij(~lower, :), values(~lower), [nv, nv]) + speye(nv, nv);
A = full(L * U);
mprintf("matrix rows minus vertices %d\n", size(jlow, 1) - nv);
mprintf("block size %d\n", b);
Ai = A(interior, :);
mprintf("asymmetry %.3e\n", max(abs(A - A')) / max(abs(Ai)));
// The Laplacian kills constants: every interior row sums to 0.
mprintf("largest interior row sum %.3e\n", max(abs(sum(Ai, "c"))) / max(abs(Ai)));
// A boundary row is the penalty 1e10 on the diagonal.
d = diag(A);
mprintf("boundary diagonal, largest distance to 1e10 %.3e\n", max(abs(d(onBoundary) - 1e10)));
// The interior equations hold for u: A u = F there, with F_i = int(phi_i) = (area around i)/3.
F = zeros(nv, 1);
for k = 1:size(tri, 1)
  F(tri(k, 2:4)) = F(tri(k, 2:4)) + areas(k) / 3;
end
mprintf("interior residual %.3e\n", max(abs(Ai * u - F(interior))) / max(abs(F(interior))));

exact = (1 - x.^2 - y.^2) / 4;
mprintf("largest error at a vertex %.3e\n", max(abs(u - exact)));
