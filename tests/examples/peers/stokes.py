"""Peer for examples/stokes.vl: the same Picard (Oseen) iteration for Navier-Stokes flow in the
channel [0, 2] x [0, 1], P1 velocity and P1 pressure with the pressure term beta h^2/mu laplace(p) in
the continuity equation, on the structured 2n x n triangulation cut along diagonals (numpy, dense),
n = 20 and 40. Prints the velocity L2 error against Poiseuille's profile 4 y (1 - y), the L2 norm of the
divergence, the mean inlet pressure (the pressure drop: p = 0 at the outlet) and the outlet flow rate."""
import numpy as np
from p1 import mesh, gradients, l2_error

MU, BETA, STEPS = 0.1, 0.02, 8


def profile(x, y):
    return 4 * y * (1 - y)


def run(n):
    pts, tris, bnd = mesh(2 * n, n, 2.0, 1.0)
    nv, h = len(pts), 1.0 / n
    X, Y = pts[:, 0], pts[:, 1]
    inlet, outlet = np.isclose(X, 0), np.isclose(X, 2)
    wall = np.isclose(Y, 0) | np.isclose(Y, 1)
    grads = [gradients(pts, t) for t in tris]
    w = np.zeros((nv, 2))
    for _ in range(STEPS):
        A = np.zeros((3 * nv, 3 * nv))
        for tri, (area, g) in zip(tris, grads):
            wc = w[tri].mean(axis=0)
            lap = area * g @ g.T                      # int grad phi_j . grad phi_i  (i rows)
            conv = np.outer(np.ones(3), g @ wc) * area / 3   # int (wc . grad phi_j) phi_i
            dxm = np.outer(np.ones(3), g[:, 0]) * area / 3   # int dphi_j/dx phi_i
            dym = np.outer(np.ones(3), g[:, 1]) * area / 3
            U, V, P = tri, tri + nv, tri + 2 * nv
            A[np.ix_(U, U)] += MU * lap + conv
            A[np.ix_(V, V)] += MU * lap + conv
            A[np.ix_(U, P)] += dxm
            A[np.ix_(V, P)] += dym
            A[np.ix_(P, U)] += dxm
            A[np.ix_(P, V)] += dym
            A[np.ix_(P, P)] += BETA * h * h / MU * lap
        b = np.zeros(3 * nv)
        fixed = np.concatenate([wall | inlet, wall | inlet, outlet])
        value = np.concatenate([np.where(inlet, profile(X, Y), 0.0), np.zeros(nv), np.zeros(nv)])
        b -= A[:, fixed] @ value[fixed]
        sol = value.copy()
        free = ~fixed
        sol[free] = np.linalg.solve(A[np.ix_(free, free)], b[free])
        w = np.column_stack([sol[:nv], sol[nv:2 * nv]])
        p = sol[2 * nv:]
    eu = l2_error(pts, tris, w[:, 0], profile)
    ev = l2_error(pts, tris, w[:, 1], lambda x, y: 0 * x)
    div2 = sum(area * (g[:, 0] @ w[tri, 0] + g[:, 1] @ w[tri, 1])**2
               for tri, (area, g) in zip(tris, grads))

    def side_mean(mask, values):  # one-point midpoint rule on each edge of a vertical side
        k = np.flatnonzero(mask)
        k = k[np.argsort(Y[k])]
        return sum((Y[c] - Y[a]) * (values[a] + values[c]) / 2 for a, c in zip(k[:-1], k[1:]))

    print(f"n = {n}:")
    print(f"velocity L2 error {np.hypot(eu, ev):.6g}")
    print(f"divergence {np.sqrt(div2):.6g}")
    print(f"pressure drop {side_mean(inlet, p):.6g} (exact {16 * MU:.6g})")
    print(f"outlet flow rate {side_mean(outlet, w[:, 0]):.6g} (exact {2 / 3:.6g})")


if __name__ == "__main__":
    for n in (20, 40):
        run(n)
