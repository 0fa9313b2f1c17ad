// Solves -laplace(u) = 1 on the unit disc with u = 0 on the circle, and shows u with Scilab's own tools.
// Run it with: tools/run examples/poisson_disc.sce
vl_exec("border a(t=0,2*pi){x=cos(t);y=sin(t);};" + ..
        "mesh th = buildmesh(a(50));" + ..
        "solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };");
[xy, tri, u] = getvlResult("u");
exact = (1 - xy(:, 2).^2 - xy(:, 3).^2) / 4;
mprintf("\nvertices: %d, triangles: %d\n", size(xy, 1), size(tri, 1));
mprintf("max u = %.5f (exact %.5f)\n", max(u), 0.25);
mprintf("largest error at a vertex = %.2e\n", max(abs(u - exact)));
if getscilabmode() <> "NWNI" then
  // fec takes the triangles as [number, v1, v2, v3, 0]: the table getvlResult gives.
  f = scf();
  fec(xy(:, 2), xy(:, 3), tri, u, mesh = %t);
  title("u solving -laplace(u) = 1 on the unit disc");
  colorbar(min(u), max(u));
end
