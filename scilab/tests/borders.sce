// A mesh from Scilab borders used by later texts, and UpdateMesh moving its coordinate border.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

// The upper half of the unit circle by an expression, the lower half by points, sharing (1, 0) and (-1, 0).
s = linspace(%pi, 2 * %pi, 11)';
low = [cos(s) sin(s)];
low($, :) = [1 0];
b = tlist(["borders", "up", "down"], list("x=cos(t);y=sin(t);", 0, %pi, 12, 1), list(low, 1));
buildMesh(b, "half");
[c, t] = getvlResult();
check(min(c(:, 3)) > -1.0001 & min(c(:, 3)) < -0.999, "the lower half reaches -1");
check(max(sqrt(c(:, 2).^2 + c(:, 3).^2)) < 1.0001, "inside the unit disc");
// Later texts see the mesh and both border numbers as labels.
vl_exec("solve(u) { pde(u) -laplace(u) = 1; on(1, 2) u = 0; };");
v = getvlResult("u");
check(max(abs(v - (1 - c(:, 2).^2 - c(:, 3).^2) / 4)) < 0.02, "Poisson on the mesh from Scilab");

// Flatten the lower half: the expression border is reused as compiled.
low(:, 2) = low(:, 2) / 2;
UpdateMesh(tlist(["borders", "up", "down"], list("ignored", 0, 0, 0, 0), list(low, 1)), "half");
[c, t] = getvlResult();
check(min(c(:, 3)) > -0.5001 & min(c(:, 3)) < -0.499, "the moved border");
check(max(c(:, 3)) > 0.98, "the upper half is still there");
vl_exec("plot(half, x);");
exit(0);
