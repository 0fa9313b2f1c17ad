"""P1 finite elements on a structured triangulation of a rectangle, in numpy (dense).

A peer for the gallery's expectations: it knows nothing of Velmora's meshes or solvers. The
rectangle [0, lx] x [0, ly] is cut into nx x ny cells, each split along its rising diagonal.
Integrals use the three edge-midpoint rule (exact for quadratics) on a refined copy of each
triangle where an error of a smooth function is measured.
"""
import numpy as np


def mesh(nx, ny, lx=1.0, ly=1.0):
    xs, ys = np.linspace(0, lx, nx + 1), np.linspace(0, ly, ny + 1)
    X, Y = np.meshgrid(xs, ys)
    pts = np.column_stack([X.ravel(), Y.ravel()])
    tris = []
    for j in range(ny):
        for i in range(nx):
            a, b = j * (nx + 1) + i, j * (nx + 1) + i + 1
            c, d = a + nx + 1, b + nx + 1
            tris += [(a, b, d), (a, d, c)]
    tris = np.array(tris)
    boundary = ((np.isclose(pts[:, 0], 0) | np.isclose(pts[:, 0], lx) |
                 np.isclose(pts[:, 1], 0) | np.isclose(pts[:, 1], ly)))
    return pts, tris, boundary


def gradients(pts, tri):
    """Area and the constant gradients (3 x 2) of the three hat functions of a triangle."""
    p = pts[tri]
    m = np.array([[1, p[0, 0], p[0, 1]], [1, p[1, 0], p[1, 1]], [1, p[2, 0], p[2, 1]]])
    area = abs(np.linalg.det(m)) / 2
    coef = np.linalg.inv(m)  # column k holds hat function k: (c0, cx, cy)
    return area, coef[1:, :].T


MIDPOINT = np.array([[0.5, 0.5, 0.0], [0.0, 0.5, 0.5], [0.5, 0.0, 0.5]])  # barycentrics


def assemble(pts, tris, coef=lambda t: 1.0):
    """Stiffness sum coef_T grad phi_j . grad phi_i and consistent mass; coef per triangle index."""
    n = len(pts)
    K, M = np.zeros((n, n)), np.zeros((n, n))
    local_mass = (np.ones((3, 3)) + np.eye(3)) / 12
    for t, tri in enumerate(tris):
        area, g = gradients(pts, tri)
        K[np.ix_(tri, tri)] += coef(t) * area * g @ g.T
        M[np.ix_(tri, tri)] += area * local_mass
    return K, M


def load(pts, tris, f):
    """Vector of integral f phi_i by the edge-midpoint rule."""
    b = np.zeros(len(pts))
    for tri in tris:
        area, _ = gradients(pts, tri)
        q = MIDPOINT @ pts[tri]
        b[tri] += area / 3 * MIDPOINT.T @ f(q[:, 0], q[:, 1])
    return b


def l2_error(pts, tris, values, exact, refine=4):
    """L2 norm of (P1 function - exact), by the midpoint rule on refine^2 sub-triangles."""
    total = 0.0
    subs = []
    for i in range(refine):
        for j in range(refine - i):
            subs.append([(i, j), (i + 1, j), (i, j + 1)])
            if i + j + 1 < refine:
                subs.append([(i + 1, j), (i + 1, j + 1), (i, j + 1)])
    for tri in tris:
        p, v = pts[tri], values[tri]
        area, _ = gradients(pts, tri)
        for s in subs:
            lam = np.array([[1 - (a + b) / refine, a / refine, b / refine] for a, b in s])
            q = MIDPOINT @ lam
            xy = q @ p
            e = q @ v - exact(xy[:, 0], xy[:, 1])
            total += area / refine**2 / 3 * np.sum(e * e)
    return np.sqrt(total)
