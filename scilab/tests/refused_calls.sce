// A refused buildMesh or UpdateMesh changes nothing: the names, the handed-in borders and the active
// mesh of the session stay as they were. Repeated points of a border are merged.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

function msg = failure(code)
  msg = "";
  try
    execstr(code);
  catch
    msg = strcat(lasterror(), ascii(10));
  end
endfunction

// The session: a disc from one expression border c, and a number defined by a program.
disc = tlist(["borders", "c"], list("x=cos(t);y=sin(t);", 0, 2 * %pi, 40, 1));
buildMesh(disc, "th");
vl_exec("number kept = 5;");
[c0, t0] = getvlResult();

// Checks that the session is the one before the refused call; returns the active mesh after a
// following UpdateMesh, which still finds the handed-in expression border.
function c = intact(what)
  [c, t] = getvlResult();
  check(and(size(c) == size(c0)) & and(c == c0), what + ": the active mesh changed");
  v = getvlResult("th, kept");
  check(size(v, 1) == size(c0, 1) & and(v == 5), what + ": kept or th lost");
  check(failure("UpdateMesh(disc, ""th"")") == "", what + ": UpdateMesh after it failed");
  [c, t] = getvlResult();
  r = sqrt(c(:, 2).^2 + c(:, 3).^2);
  check(max(r) > 0.9999 & max(r) < 1.0001 & size(c, 1) > 100, what + ": UpdateMesh gave no disc");
endfunction

sq = [0 0; 1 0; 1 1; 0 1; 0 0];
huge = strcat(emptystr(1, 1000000) + "a");
e20 = strcat(emptystr(1, 20) + "é");  // 20 characters, 40 bytes
many = list();
names = "b";
for i = 1:46
  many($ + 1) = list(sq + 2 * i, 1);
  names($ + 1) = "m" + string(i);
end
many = tlist(names, many(:));

refused = [
  // border kinds and shapes
  "buildMesh(tlist([""b"", ""d""], list(%t, 1)), ""th"")", "buildMesh: Error: a matrix + int or a velmora expression requested."
  "buildMesh(tlist([""b"", ""fresh"", ""d""], list(sq, 1), list(%t, 1)), ""th"")", "buildMesh: Error: a matrix + int or a velmora expression requested."
  "buildMesh(tlist([""b"", ""fresh"", ""d""], list(sq, 1), list(""x=t;y=0;"", 0, 1, ""n"", 1)), ""th"")", "buildMesh: Error, element 4 of the border d must be a real scalar."
  // numbers of a border that are not numbers, or not finite
  "buildMesh(tlist([""b"", ""d""], list(sq, %nan)), ""th"")", "buildMesh: Error, element 2 of the border d is not a number."
  "buildMesh(tlist([""b"", ""d""], list(sq, %inf)), ""th"")", "buildMesh: Error, element 2 of the border d is too large."
  "buildMesh(tlist([""b"", ""d""], list(""x=t;y=0;"", %nan, 1, 10, 1)), ""th"")", "buildMesh: Error, element 2 of the border d is not a number."
  "buildMesh(tlist([""b"", ""d""], list(""x=t;y=0;"", 0, %inf, 10, 1)), ""th"")", "buildMesh: Error, element 3 of the border d is not a finite number."
  "buildMesh(tlist([""b"", ""d""], list(""x=t;y=0;"", 0, 1, %nan, 1)), ""th"")", "buildMesh: Error, element 4 of the border d is not a number."
  "buildMesh(tlist([""b"", ""d""], list(""x=t;y=0;"", 0, 1, -%inf, 1)), ""th"")", "buildMesh: Error, element 4 of the border d is too large."
  "buildMesh(tlist([""b"", ""d""], list(""x=t;y=0;"", 0, 1, 10, %nan)), ""th"")", "buildMesh: Error, element 5 of the border d is not a number."
  "buildMesh(tlist([""b"", ""fresh""], list(sq, 1)), [""th"", ""th""])", "buildMesh: Error, a single string expected."
  "buildMesh(many, ""th"")", "buildMesh: Error, the border list holds 46 borders: at most 45."
  // points
  "buildMesh(tlist([""b"", ""d""], list([0 0; 0 0; 0 0], 1)), ""th"")", "buildMesh: Error, the border d needs at least two distinct points."
  "buildMesh(tlist([""b"", ""d""], list([0 0; %nan 1], 1)), ""th"")", "buildMesh: Error, a coordinate of the border d is not a number."
  "buildMesh(tlist([""b"", ""d""], list([0 0; 1 -%inf], 1)), ""th"")", "buildMesh: Error, a coordinate of the border d is not a finite number."
  "buildMesh(tlist([""b"", ""d""], list([(1:20001)'' zeros(20001, 1)], 1)), ""th"")", "buildMesh: Error, the border d has more than 20000 points."
  // border names
  "buildMesh(tlist([""b"", ""d"", ""d""], list(sq, 1), list(sq + 2, 1)), ""th2"")", "buildMesh: Error, the border name d appears twice in the list."
  "buildMesh(tlist([""b"", """"], list(sq, 1)), ""th2"")", "buildMesh: Error, the border name """" is not an identifier: a letter, then letters, digits or _."
  "buildMesh(tlist([""b"", ""1""], list(sq, 1)), ""th2"")", "the border name ""1"" is not an identifier"
  "buildMesh(tlist([""b"", ""a b""], list(sq, 1)), ""th2"")", "the border name ""a b"" is not an identifier"
  "buildMesh(tlist([""b"", ""_a""], list(sq, 1)), ""th2"")", "the border name ""_a"" is not an identifier"
  "buildMesh(tlist([""b"", ""é""], list(sq, 1)), ""th2"")", "the border name ""é"" is not an identifier"
  "buildMesh(tlist([""b"", e20], list(sq, 1)), ""th2"")", "the border name """ + e20 + """ is not an identifier"
  "buildMesh(tlist([""b"", ""abcdefghijklmnopqrstuvwx""], list(sq, 1)), ""th2"")", "buildMesh: Error, the border name abcdefghijklmnopqrstuvwx is longer than 23 characters."
  "buildMesh(tlist([""b"", huge], list(sq, 1)), ""th2"")", "buildMesh: Error, the border name " + part(huge, 1:64) + "... is longer than 23 characters."
  "buildMesh(tlist([""b"", ""kept""], list(sq, 1)), ""th2"")", "buildMesh: Error, the name kept is already used: it cannot name a border."
  "buildMesh(tlist([""b"", ""solve""], list(sq, 1)), ""th2"")", "buildMesh: Error, the name solve is already used: it cannot name a border."
  "buildMesh(tlist([""b"", ""th""], list(sq, 1)), ""th2"")", "buildMesh: Error, the name th is already used: it cannot name a border."
  // mesh names
  "buildMesh(tlist([""b"", ""d""], list(sq, 1)), """")", "buildMesh: Error, the mesh name """" is not an identifier"
  "buildMesh(tlist([""b"", ""d""], list(sq, 1)), ""1"")", "buildMesh: Error, the mesh name ""1"" is not an identifier"
  "buildMesh(tlist([""b"", ""d""], list(sq, 1)), ""a b"")", "buildMesh: Error, the mesh name ""a b"" is not an identifier"
  "buildMesh(tlist([""b"", ""d""], list(sq, 1)), ""é"")", "buildMesh: Error, the mesh name ""é"" is not an identifier"
  "buildMesh(tlist([""b"", ""d""], list(sq, 1)), huge)", "buildMesh: Error, the mesh name """ + part(huge, 1:64) + "..."" is not an identifier"
  "buildMesh(tlist([""b"", ""d""], list(sq, 1)), ""kept"")", "buildMesh: Error, the name kept is already used: it cannot name a mesh."
  "buildMesh(tlist([""b"", ""d""], list(sq, 1)), ""c"")", "buildMesh: Error, the name c is already used: it cannot name a mesh."
  "buildMesh(tlist([""b"", ""d""], list(sq, 1)), ""d"")", "buildMesh: Error, the name d cannot name both a border and the mesh."
  // UpdateMesh
  "UpdateMesh(tlist([""b"", ""c"", ""e""], list("""", 0, 0, 0, 0), list("""", 0, 0, 0, 0)), ""th"")", "UpdateMesh: Error, the list holds 2 expression borders and the last buildMesh compiled 1."
  "UpdateMesh(tlist([""b"", ""c"", ""c""], list("""", 0, 0, 0, 0), list(sq, 1)), ""th"")", "UpdateMesh: Error, the border name c appears twice in the list."
  "UpdateMesh(disc, ""a b"")", "UpdateMesh: Error, the mesh name ""a b"" is not an identifier"
  "UpdateMesh(tlist([""b"", ""c"", ""d""], list("""", 0, 0, 0, 0), list(%t, 1)), ""th"")", "UpdateMesh: Error: a matrix + int or a velmora expression requested."
];
for i = 1:size(refused, 1)
  m = failure(refused(i, 1));
  check(strindex(m, refused(i, 2)) <> [], refused(i, 1) + " -> " + m);
  check(length(m) < 400, "a short message for " + refused(i, 1));
  c0 = intact(refused(i, 1));
end
// The first border of a list refused later did not become a border.
check(failure("vl_exec(""number fresh = 1;"")") == "", "fresh is still a new name");

// Repeated consecutive points are one point: the square whose sides each repeat their corners, and
// some points twice, gives the mesh of the square without repeats.
t = linspace(0, 1, 11)';
o = zeros(t);
sides = [t o; o + 1 t; 1 - t o + 1; o 1 - t];
repeated = [sides(1:5, :); sides(5:$, :); 0 0];
k = 1:10;
plain = [t(k) o(k); o(k) + 1 t(k); 1 - t(k) o(k) + 1; o(k) 1 - t(k); 0 0];
// The mesh generator draws random numbers: compare what does not depend on them, the boundary
// vertices (the 40 points) and the area.
function check_square(b, what)
  buildMesh(tlist(["b", "r"], list(b, 1)), "sqmesh");
  [c, t] = getvlResult();
  onBoundary = c(:, 2) == 0 | c(:, 2) == 1 | c(:, 3) == 0 | c(:, 3) == 1;
  got = gsort(c(onBoundary, 2) + 10 * c(onBoundary, 3));
  want = gsort(plain(1:40, 1) + 10 * plain(1:40, 2));
  check(and(size(got) == size(want)) & and(abs(got - want) < 1e-6), what + ": boundary vertices");
  x = matrix(c(t(:, 2:4), 2), -1, 3);
  y = matrix(c(t(:, 2:4), 3), -1, 3);
  area = sum(abs((x(:, 2) - x(:, 1)) .* (y(:, 3) - y(:, 1)) - (x(:, 3) - x(:, 1)) .* (y(:, 2) - y(:, 1)))) / 2;
  check(abs(area - 1) < 1e-6, what + ": area " + string(area));
endfunction
check_square(plain, "without repeats");
check_square(repeated, "with repeated points");

// A 23-character name is a border name programs can use; max u of -laplace(u) = 1 on the unit
// square is 0.0737 (series solution).
buildMesh(tlist(["b", "abcdefghijklmnopqrstuvw"], list(plain, 1)), "m23");
vl_exec("solve(u) { pde(u) -laplace(u) = 1; on(abcdefghijklmnopqrstuvw) u = 0; };");
u = getvlResult("u");
check(max(u) > 0.07 & max(u) < 0.076, "Poisson on the unit square, max u " + string(max(u)));

// Two borders of distinct names are both covered by on(...): u = (1 - r^2) / 4 on the disc.
s = linspace(%pi, 2 * %pi, 21)';
low = [cos(s) sin(s)];
low($, :) = [1 0];
buildMesh(tlist(["b", "up", "down"], list("x=cos(t);y=sin(t);", 0, %pi, 20, 1), list(low, 1)), "halves");
vl_exec("solve(u) { pde(u) -laplace(u) = 1; on(up, down) u = 0; };");
u = getvlResult("u");
check(abs(max(u) - 0.25) < 0.01, "max u on the disc is 1/4, not " + string(max(u)));
exit(0);
