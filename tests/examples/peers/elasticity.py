"""Peer for examples/elasticity.vl: the same manufactured plane-strain problem solved with P1
elements on the structured n x n triangulation of the unit square; prints the L2 error of the
displacement for n = 20 and 40: clamped on the left, bottom and top sides, the
traction of the exact solution on the right side. It also checks the hand-derived body force by finite differences."""
import numpy as np
from p1 import mesh, gradients, load, l2_error

E, NU = 1.0, 0.3
MU, LAMBDA = E / (2 * (1 + NU)), E * NU / ((1 + NU) * (1 - 2 * NU))
PI = np.pi


def ue(x, y):
    return np.sin(PI * x / 2) * np.sin(PI * y)


def ve(x, y):
    return np.sin(PI * x / 2) * np.sin(2 * PI * y)


def f1(x, y):  # the body force and traction worked out by hand, as in the example
    return (PI**2 * ((LAMBDA + 2 * MU) / 4 + MU) * np.sin(PI * x / 2) * np.sin(PI * y)
            - (LAMBDA + MU) * PI**2 * np.cos(PI * x / 2) * np.cos(2 * PI * y))


def f2(x, y):
    return (PI**2 * (MU / 4 + 4 * (LAMBDA + 2 * MU)) * np.sin(PI * x / 2) * np.sin(2 * PI * y)
            - (LAMBDA + MU) * PI**2 / 2 * np.cos(PI * x / 2) * np.cos(PI * y))


def g1(y):
    return 2 * PI * LAMBDA * np.cos(2 * PI * y)


def g2(y):
    return PI * MU * np.cos(PI * y)


def check_body_force():
    """-div sigma(u, v) by nested central differences of the exact displacement equals (f1, f2)."""
    d = 1e-4

    def dx(g):
        return lambda x, y: (g(x + d, y) - g(x - d, y)) / (2 * d)

    def dy(g):
        return lambda x, y: (g(x, y + d) - g(x, y - d)) / (2 * d)

    def sxx(x, y):
        return (LAMBDA + 2 * MU) * dx(ue)(x, y) + LAMBDA * dy(ve)(x, y)

    def syy(x, y):
        return LAMBDA * dx(ue)(x, y) + (LAMBDA + 2 * MU) * dy(ve)(x, y)

    def sxy(x, y):
        return MU * (dy(ue)(x, y) + dx(ve)(x, y))

    rng = np.random.default_rng(1)
    x, y = rng.random(50), rng.random(50)
    r1 = -(dx(sxx)(x, y) + dy(sxy)(x, y)) - f1(x, y)
    r2 = -(dx(sxy)(x, y) + dy(syy)(x, y)) - f2(x, y)
    assert max(abs(r1).max(), abs(r2).max()) < 1e-4, (abs(r1).max(), abs(r2).max())
    y = rng.random(50)
    t1 = sxx(1.0, y) - g1(y)
    t2 = sxy(1.0, y) - g2(y)
    assert max(abs(t1).max(), abs(t2).max()) < 1e-6, (abs(t1).max(), abs(t2).max())


def stiffness(pts, tris, lam, mu):
    nv = len(pts)
    K = np.zeros((2 * nv, 2 * nv))
    D = np.array([[lam + 2 * mu, lam, 0], [lam, lam + 2 * mu, 0], [0, 0, mu]])
    for tri in tris:
        area, g = gradients(pts, tri)
        B = np.zeros((3, 6))  # strains (exx, eyy, 2 exy) of the dofs (u0, u1, u2, v0, v1, v2)
        B[0, :3], B[1, 3:], B[2, :3], B[2, 3:] = g[:, 0], g[:, 1], g[:, 1], g[:, 0]
        dofs = np.concatenate([tri, tri + nv])
        K[np.ix_(dofs, dofs)] += area * B.T @ D @ B
    return K


def add_traction(pts, b, x0, t1, t2):
    """Adds the integral of the traction (t1, t2)(y) on the side x = x0, two-point Gauss per edge."""
    nv = len(pts)
    side = np.flatnonzero(np.isclose(pts[:, 0], x0))
    side = side[np.argsort(pts[side, 1])]
    for a, c in zip(side[:-1], side[1:]):
        ya, yc = pts[a, 1], pts[c, 1]
        for s in (-1 / np.sqrt(3), 1 / np.sqrt(3)):
            wa, wc = (1 - s) / 2, (1 + s) / 2
            yq, length = wa * ya + wc * yc, yc - ya
            for node, w in ((a, wa), (c, wc)):
                b[node] += length / 2 * w * t1(yq)
                b[nv + node] += length / 2 * w * t2(yq)


def solve(n):
    pts, tris, bnd = mesh(n, n)
    nv = len(pts)
    K = stiffness(pts, tris, LAMBDA, MU)
    b = np.concatenate([load(pts, tris, f1), load(pts, tris, f2)])
    add_traction(pts, b, 1.0, g1, g2)
    clamped = bnd & ~(np.isclose(pts[:, 0], 1.0) & (pts[:, 1] > 1e-9) & (pts[:, 1] < 1 - 1e-9))
    free = np.concatenate([~clamped, ~clamped])
    w = np.zeros(2 * nv)
    w[free] = np.linalg.solve(K[np.ix_(free, free)], b[free])
    eu, ev = l2_error(pts, tris, w[:nv], ue), l2_error(pts, tris, w[nv:], ve)
    return np.hypot(eu, ev)


# The cantilever [0, 4] x [-1/2, 1/2] in plane stress, E = 1, nu = 0.3, end load P = 1e-3 upward as
# the parabolic shear of Timoshenko's elasticity solution, its root held at that solution's
# displacement; returns the deflection of the free end's midpoint.
CL, CD, CP = 4.0, 1.0, 1e-3
CI = CD**3 / 12


def cantilever_exact(x, y):
    c = CP / (6 * E * CI)
    return (-c * y * ((6 * CL - 3 * x) * x + (2 + NU) * (y * y - CD * CD / 4)),
            c * (3 * NU * y * y * (CL - x) + (4 + 5 * NU) * CD * CD * x / 4 + (3 * CL - x) * x * x))


def cantilever(m):
    pts, tris, _ = mesh(4 * m, m, CL, CD)
    pts[:, 1] -= CD / 2
    nv = len(pts)
    K = stiffness(pts, tris, E * NU / (1 - NU * NU), MU)
    b = np.zeros(2 * nv)
    add_traction(pts, b, CL, lambda y: 0 * y, lambda y: CP / (2 * CI) * (CD * CD / 4 - y * y))
    root = np.isclose(pts[:, 0], 0)
    w = np.zeros(2 * nv)
    w[:nv][root], w[nv:][root] = cantilever_exact(pts[root, 0], pts[root, 1])
    fixed = np.concatenate([root, root])
    b -= K[:, fixed] @ w[fixed]
    w[~fixed] = np.linalg.solve(K[np.ix_(~fixed, ~fixed)], b[~fixed])
    tip = np.flatnonzero(np.isclose(pts[:, 0], CL) & np.isclose(pts[:, 1], 0))[0]
    return w[nv + tip]


def check_cantilever():
    """Timoshenko's displacement has the stress -P (L - x) y/I, 0, P (D^2/4 - y^2)/(2I): balanced,
    free on the long sides and the parabolic shear at x = L."""
    d = 1e-5
    rng = np.random.default_rng(3)
    x, y = CL * rng.random(20), CD * (rng.random(20) - 0.5)

    def strain(x, y):
        ux = lambda a, b: cantilever_exact(a, b)[0]
        uy = lambda a, b: cantilever_exact(a, b)[1]
        exx = (ux(x + d, y) - ux(x - d, y)) / (2 * d)
        eyy = (uy(x, y + d) - uy(x, y - d)) / (2 * d)
        gxy = (ux(x, y + d) - ux(x, y - d) + uy(x + d, y) - uy(x - d, y)) / (2 * d)
        return exx, eyy, gxy

    exx, eyy, gxy = strain(x, y)
    sxx, syy = E / (1 - NU**2) * (exx + NU * eyy), E / (1 - NU**2) * (eyy + NU * exx)
    txy = MU * gxy
    assert abs(sxx + CP * (CL - x) * y / CI).max() < 1e-6
    assert abs(syy).max() < 1e-6
    assert abs(txy - CP / (2 * CI) * (CD * CD / 4 - y * y)).max() < 1e-6


if __name__ == "__main__":
    check_body_force()
    for n in (20, 40):
        print(f"n = {n}: L2 error {solve(n):.6g}")
    check_cantilever()
    exact = CP * CL**3 / (3 * E * CI) + (4 + 5 * NU) * CP * CD**2 * CL / (24 * E * CI)
    for m in (8, 16):
        tip = cantilever(m)
        print(f"cantilever, {m} cells across: tip deflection {tip:.6g}, exact {exact:.6g}, "
              f"relative error {(exact - tip) / exact:.4g}")
