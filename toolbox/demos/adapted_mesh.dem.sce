// A function with a sharp front on the unit square, and the mesh adapted to it: small triangles
// stretched along the front, large ones away from it.
function velmoraDemoAdaptedMesh()
  vl_exec("border a(t=0,1){x=t;y=0;}; border b(t=0,1){x=1;y=t;};" + ..
          "border c(t=0,1){x=1-t;y=1;}; border d(t=0,1){x=0;y=1-t;};" + ..
          "mesh th = buildmesh(a(10)+b(10)+c(10)+d(10));" + ..
          "femp1 f = atan(40 * (x + y - 1));" + ..
          "mesh ta = adaptmesh(th, f) err = 0.01;" + ..
          "femp1 g = atan(40 * (x + y - 1));");
  [xy0, tri0, f0] = getvlResult("th, f");
  [xy, tri, g] = getvlResult("ta, g");
  mprintf("\nstarting mesh: %d triangles; adapted mesh: %d triangles\n", size(tri0, 1), size(tri, 1));
  vl_end();
  if getscilabmode() <> "NWNI" then
    fig = scf(100002);
    clf(fig);
    fig.color_map = jetcolormap(64);
    subplot(1, 2, 1);
    fec(xy0(:, 2), xy0(:, 3), tri0, f0, mesh = %t);
    a = gca();
    a.isoview = "on";
    title("starting mesh");
    subplot(1, 2, 2);
    fec(xy(:, 2), xy(:, 3), tri, g, mesh = %t);
    a = gca();
    a.isoview = "on";
    title("adapted to atan(40 (x + y - 1))");
  end
endfunction
velmoraDemoAdaptedMesh();
clear velmoraDemoAdaptedMesh;
