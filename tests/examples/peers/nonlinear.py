"""Peer for examples/nonlinear.vl: the Picard iteration for -div((1 + u^2) grad u) = f with P1
elements on the structured n x n triangulation of the unit square (the coefficient at each
triangle's centroid), from u = 0 until the H1 seminorm of the increment is below 1e-10; prints the
iteration count, the last ratio of increments and the L2 error, for n = 20 and 40. It also checks
the hand-derived f by finite differences and gives the contraction bound of the iteration."""
import numpy as np
from p1 import mesh, assemble, load, gradients, l2_error

PI = np.pi


def ue(x, y):
    return np.sin(PI * x) * np.sin(PI * y)


def f(x, y):  # worked out by hand, as in the example
    u = ue(x, y)
    g2 = np.cos(PI * x)**2 * np.sin(PI * y)**2 + np.sin(PI * x)**2 * np.cos(PI * y)**2
    return 2 * PI**2 * u * (1 + u**2) - 2 * PI**2 * u * g2


def check_f():
    d = 1e-4
    rng = np.random.default_rng(2)
    x, y = rng.random(50), rng.random(50)

    def flux(x, y, ex, ey):  # (1 + u^2) du/d(ex, ey), by central differences
        du = (ue(x + ex * d, y + ey * d) - ue(x - ex * d, y - ey * d)) / (2 * d)
        return (1 + ue(x, y)**2) * du

    div = ((flux(x + d, y, 1, 0) - flux(x - d, y, 1, 0)) / (2 * d)
           + (flux(x, y + d, 0, 1) - flux(x, y - d, 0, 1)) / (2 * d))
    assert abs(-div - f(x, y)).max() < 1e-4


def contraction_bound():
    """max |2 u grad u| times the Poincare constant 1/(pi sqrt 2) of the unit square."""
    a = np.linspace(0, PI, 2001)
    A, B = np.meshgrid(a, a)
    g = 2 * np.sin(A) * np.sin(B) * PI * np.sqrt(np.cos(A)**2 * np.sin(B)**2
                                                 + np.sin(A)**2 * np.cos(B)**2)
    return g.max() / (PI * np.sqrt(2))


def picard(n):
    pts, tris, bnd = mesh(n, n)
    free = ~bnd
    b = load(pts, tris, f)
    K1, _ = assemble(pts, tris)
    w = np.zeros(len(pts))
    last, count, ratio = 1.0, 0, None
    while last > 1e-10:
        mean_w = w[tris].mean(axis=1)
        K, _ = assemble(pts, tris, lambda t: 1 + mean_w[t]**2)
        u = np.zeros(len(pts))
        u[free] = np.linalg.solve(K[np.ix_(free, free)], b[free])
        d = np.sqrt((u - w) @ K1 @ (u - w))
        ratio, last, count, w = d / last, d, count + 1, u
    return count, ratio, l2_error(pts, tris, w, ue)


if __name__ == "__main__":
    check_f()
    print(f"contraction bound {contraction_bound():.6g}")
    for n in (20, 40):
        count, ratio, err = picard(n)
        print(f"n = {n}: {count} iterations, last ratio {ratio:.4g}, L2 error {err:.6g}")
