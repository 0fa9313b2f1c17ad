// Borders made in Scilab: the upper half of the unit disc, its arc given by an expression and its
// diameter by points; then -laplace(u) = 1 with u = 0 on both.
function velmoraDemoHostBorders()
  xs = linspace(-1, 1, 21)';
  borders = tlist(["halfdisc", "arc", "base"], ..
                  list("x=cos(t);y=sin(t);", 0, %pi, 30, 1), ..
                  list([xs, zeros(xs)], 1));
  buildMesh(borders, "th");
  vl_exec("solve(u) { pde(u) -laplace(u) = 1; on(arc, base) u = 0; };");
  [xy, tri, u] = getvlResult("u");
  mprintf("\n%d vertices, %d triangles, max u = %.4f\n", size(xy, 1), size(tri, 1), max(u));
  vl_end();
  if getscilabmode() <> "NWNI" then
    f = scf(100003);
    clf(f);
    f.color_map = jetcolormap(64);
    fec(xy(:, 2), xy(:, 3), tri, u, mesh = %t);
    a = gca();
    a.isoview = "on";
    title("u on a half disc whose borders came from Scilab");
    colorbar(min(u), max(u));
  end
endfunction
velmoraDemoHostBorders();
clear velmoraDemoHostBorders;
