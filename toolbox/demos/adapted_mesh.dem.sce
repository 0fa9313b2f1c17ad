// A function with a sharp front, and the mesh adapted to it: small triangles stretched along the front.
function velmoraDemoAdaptedMesh()
  vl_exec("border s(t=0, 4) { if t <= 1 then { x = t; y = 0; };" + ..
          " if t > 1 then if t <= 2 then { x = 1; y = t - 1; };" + ..
          " if t > 2 then if t <= 3 then { x = 3 - t; y = 1; };" + ..
          " if t > 3 then { x = 0; y = 4 - t; }; };" + ..
          "mesh th = buildmesh(s(40));" + ..
          "femp1 f = atan(40 * (x + y - 1));" + ..
          "mesh ta = adaptmesh(th, f) err = 0.01;" + ..
          "femp1 g = atan(40 * (x + y - 1));");
  [xy0, tri0, f0] = getvlResult("th, f");
  [xy, tri, g] = getvlResult("ta, g");
  mprintf("\nstarting mesh: %d triangles; adapted mesh: %d triangles\n", size(tri0, 1), size(tri, 1));
  vl_end();
  if getscilabmode() <> "NWNI" then
    f = scf(100002);
    clf(f);
    f.color_map = jetcolormap(64);
    subplot(1, 2, 1);
    meshOf(xy0, tri0);
    title("starting mesh");
    subplot(1, 2, 2);
    fec(xy(:, 2), xy(:, 3), tri, g, mesh = %t);
    a = gca();
    a.isoview = "on";
    title("adapted to atan(40 (x + y - 1))");
  end
endfunction
// The edges of a mesh, as closed triangles.
function meshOf(xy, tri)
  corners = tri(:, [2 3 4 2])';
  xpolys(matrix(xy(corners, 2), 4, -1), matrix(xy(corners, 3), 4, -1));
  a = gca();
  a.isoview = "on";
endfunction
velmoraDemoAdaptedMesh();
clear velmoraDemoAdaptedMesh meshOf;
