// -laplace(u) = 1 on the unit disc with u = 0 on the circle; the exact solution is (1 - x^2 - y^2)/4.
function velmoraDemoPoissonDisc()
  vl_exec("border c(t=0, 2*pi) { x = cos(t); y = sin(t); };" + ..
          "mesh th = buildmesh(c(50));" + ..
          "solve(u) { pde(u) -laplace(u) = 1; on(c) u = 0; };");
  [xy, tri, u] = getvlResult("u");
  exact = (1 - xy(:, 2).^2 - xy(:, 3).^2) / 4;
  mprintf("\n%d vertices, %d triangles; max u = %.5f (exact 0.25), largest error %.2e\n", ..
          size(xy, 1), size(tri, 1), max(u), max(abs(u - exact)));
  vl_end();
  if getscilabmode() <> "NWNI" then
    f = scf(100001);
    clf(f);
    f.color_map = jetcolormap(64);
    fec(xy(:, 2), xy(:, 3), tri, u, mesh = %t);
    a = gca();
    a.isoview = "on";
    title("u solving -laplace(u) = 1 on the unit disc");
    colorbar(min(u), max(u));
  end
endfunction
velmoraDemoPoissonDisc();
clear velmoraDemoPoissonDisc;
