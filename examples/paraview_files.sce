// Writes the solution of -laplace(u) = 1 on the unit disc for ParaView (disc.vtu, and a time series
// steps.pvd), reads the mesh back from disc.vtu and checks in Scilab that nothing was lost.
// Run it with: tools/run examples/paraview_files.sce, then open disc.vtu or steps.pvd in ParaView.
vl_exec("border a(t=0,2*pi){x=cos(t);y=sin(t);label=1;};" + ..
        "mesh th = buildmesh(a(50));" + ..
        "solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };" + ..
        "femp0 r = sqrt(x*x + y*y);" + ..
        "save(""disc.vtu"", u, r);" + ..
        "femp1 s = u;" + ..
        "for k = 0 to 2 do { s = u*(1 + k); save(""steps.pvd"", k/10, s); };");
[xy, tri, u] = getvlResult("u");

// The mesh of the file: the same vertices in the same order, the same triangles, the circle labelled.
vl_exec("mesh back = readmesh(""disc.vtu"");" + ..
        "femp1 bx = x;" + ..
        "number area = int(back)(1); number perimeter = int(back, a)(1);");
[xy2, tri2, bx] = getvlResult("bx");
mprintf("\nvertices: %d\n", size(xy, 1));
mprintf("vertices read back minus vertices written = %d\n", size(xy2, 1) - size(xy, 1));
mprintf("largest change of a vertex = %g\n", max(abs(xy2(:, 2:3) - xy(:, 2:3))));
mprintf("triangles read back minus triangles written = %d\n", size(tri2, 1) - size(tri, 1));
vl_exec("print(""area of the mesh read back ="", area); print(""length of its label 1 ="", perimeter);");

// The collection lists the three steps, each in its own file.
steps = mgetl("steps.pvd");
mprintf("steps in steps.pvd: %d\n", size(grep(steps, "<DataSet"), "*"));
