// How many points a border handed in by buildMesh gives, and how many borders one list may hold.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

// The area of a mesh: the mesh generator may add boundary vertices, but on the border's polygon.
function a = meshArea(xy, tri)
  x = matrix(xy(tri(:, 2:4), 2), -1, 3);
  y = matrix(xy(tri(:, 2:4), 3), -1, 3);
  a = sum(((x(:, 2) - x(:, 1)) .* (y(:, 3) - y(:, 1)) - (x(:, 3) - x(:, 1)) .* (y(:, 2) - y(:, 1))) / 2);
endfunction

// The unit square, its bottom side an expression border of count p·q along y = 0.2·sin(pi·t·(n - 1)).
// Its n = trunc(p)·trunc(q) points at t = i/(n - 1) all have y = 0: the square keeps its area 1. Any
// other number of points (n segments, say) puts them off the line, and the bottom zigzags. The
// coordinates are single precision: 1e-4 is far below the 0.2 of a zigzag.
counts = [4 3 12; 12 1 12; 2.9 5 10; 7 7.5 49];
for r = 1:size(counts, 1)
  p = counts(r, 1); q = counts(r, 2); n = counts(r, 3);
  bottom = msprintf("x=t;y=0.2*sin(pi*t*%d);", n - 1);
  b = tlist(["borders", "bottom", "rest"], list(bottom, 0, 1, p, q), list([1 0; 1 1; 0 1; 0 0], 1));
  buildMesh(b, "th");
  [xy, tri] = getvlResult();
  check(abs(meshArea(xy, tri) - 1) < 1e-5 & min(xy(:, 3)) > -1e-4, ..
        msprintf("p = %g, q = %g: area %.7f (expected 1), lowest y %g", p, q, meshArea(xy, tri), min(xy(:, 3))));
  vl_end();
end

// The regular polygon of m sides from m two-point coordinate borders: 45 is the most one list holds.
function b = polygon(m)
  b = tlist(["polygon", "s" + string(1:m)]);
  for i = 1:m
    t = 2 * %pi * [i - 1; i] / m;
    b(i + 1) = list([cos(t), sin(t)], 1);
  end
endfunction
buildMesh(polygon(45), "th");
[xy, tri] = getvlResult();
check(abs(meshArea(xy, tri) - 45 / 2 * sin(2 * %pi / 45)) < 1e-5, "45 borders make the 45-gon");
vl_end();
refused = %f;
try
  buildMesh(polygon(46), "th");
catch
  refused = strindex(strcat(lasterror(), " "), "buildMesh:") == 1;
end
check(refused, "46 borders are refused");
exit(0);
