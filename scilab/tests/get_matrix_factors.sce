// The matrix getMatrix returns holds the Crout factors of the assembled matrix with its Dirichlet
// penalties: compared with the P1 matrices assembled here from the mesh, for one equation and for a
// system of two.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

// Stiffness K, mass M and load F (f = 1) of P1 on the mesh, from its coordinates and triangles.
function [K, M, F] = p1matrices(xy, tri)
  nv = size(xy, 1);
  K = zeros(nv, nv); M = zeros(nv, nv); F = zeros(nv, 1);
  for k = 1:size(tri, 1)
    v = tri(k, 2:4);
    x = xy(v, 2); y = xy(v, 3);
    s2 = (x(2) - x(1)) * (y(3) - y(1)) - (x(3) - x(1)) * (y(2) - y(1));
    gx = [y(2) - y(3); y(3) - y(1); y(1) - y(2)] / s2;
    gy = [x(3) - x(2); x(1) - x(3); x(2) - x(1)] / s2;
    K(v, v) = K(v, v) + abs(s2) / 2 * (gx * gx' + gy * gy');
    M(v, v) = M(v, v) + abs(s2) / 24 * (ones(3, 3) + eye(3, 3));
    F(v) = F(v) + abs(s2) / 6;
  end
endfunction

// L * U from the profile: blocks (i, j) with j <= i form L, those with j > i form U, whose
// diagonal blocks are the identity.
function A = croutProduct(values, jlow, jhigh, b)
  n = size(jlow, 1);
  L = zeros(n * b, n * b); U = eye(n * b, n * b);
  at = 0;
  for i = 1:n
    for j = (jlow(i):jhigh(i)) + 1
      blk = matrix(values(at + 1:at + b * b), b, b)';  // stored row by row
      at = at + b * b;
      r = (i - 1) * b + (1:b); c = (j - 1) * b + (1:b);
      if j <= i then L(r, c) = blk; else U(r, c) = blk; end
    end
  end
  check(at == size(values, 1), "every stored value is read");
  A = L * U;
endfunction

function e = relativeGap(A, B)
  e = max(abs(A - B) ./ max(1, abs(B)));
endfunction

vl_exec("border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(20));");
[xy, tri] = getvlResult();
nv = size(xy, 1);
[K, M, F] = p1matrices(xy, tri);
onCircle = find(abs(xy(:, 2).^2 + xy(:, 3).^2 - 1) < 1e-5);
check(size(onCircle, "*") >= 16, "the border points are on the circle");

// One equation: the diagonal of a constrained row is replaced by 1e10.
vl_problem("solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };", 1);
[values, jlow, jhigh, b] = getMatrix();
check(b == 1, "block size 1");
A = K;
for i = onCircle, A(i, i) = 1e10; end
LU = croutProduct(values, jlow, jhigh, 1);
check(relativeGap(LU, A) < 1e-12, "L*U is the penalised stiffness matrix");
check(and(abs(diag(LU)(onCircle) - 1e10) <= 1e-12 * 1e10), "penalties on the boundary rows");
// The factors solve A u = b: b is the load, 1e10 * 0 on the boundary.
rhs = F; rhs(onCircle) = 0;
us = LU \ rhs;
check(norm(A * us - rhs) <= 1e-12 * norm(rhs), "A u = b with the captured factors");
u = getvlResult("u");
// The engine imposes the boundary values exactly; two factorisations of one system agree to rounding.
check(and(u(onCircle) == 0), "exact boundary values");
check(max(abs(u - us)) <= 1e-10 * max(abs(us)), "the solution of the engine solves the captured system");

// Two equations coupled by -u in the second: 2 x 2 blocks; 1e10 is added to constrained diagonals.
vl_problem("solve(u, v) { pde(u) -laplace(u) = 1; on(a) u = 0; pde(v) -laplace(v) - u = 0; on(a) v = 0; };", 1);
[values, jlow, jhigh, b] = getMatrix();
check(b == 2, "block size 2");
A2 = zeros(2 * nv, 2 * nv);
iu = 1:2:2 * nv; iv = 2:2:2 * nv;
A2(iu, iu) = K; A2(iv, iv) = K; A2(iv, iu) = -M;
for i = onCircle
  A2(2 * i - 1, 2 * i - 1) = A2(2 * i - 1, 2 * i - 1) + 1e10;
  A2(2 * i, 2 * i) = A2(2 * i, 2 * i) + 1e10;
end
check(relativeGap(croutProduct(values, jlow, jhigh, 2), A2) < 1e-12, "L*U is the penalised block matrix");
exit(0);
