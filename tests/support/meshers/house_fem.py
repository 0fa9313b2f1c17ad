"""An independent P1 solution on house.mesh of -laplace(u) = 2 sin(x) cos(y), u = sin(x) cos(y) on
the sides labelled 1, 2, 5, 6, and its outward normal derivative given on the roof sides 3 and 4;
prints its L2 and H1 errors against u. Quadrature: 7-point Gauss rule (degree 5) in the triangles,
3-point Gauss on the edges.

    /usr/bin/python3 house_fem.py house.mesh
"""
import sys

import meshio
import numpy as np

m = meshio.read(sys.argv[1])
p = m.points[:, :2]
tri = m.cells_dict["triangle"]
edges = m.cells_dict["line"]
elabel = m.cell_data_dict["medit:ref"]["line"]
ue = lambda x, y: np.sin(x) * np.cos(y)
ux = lambda x, y: np.cos(x) * np.cos(y)
uy = lambda x, y: -np.sin(x) * np.sin(y)
f = lambda x, y: 2 * np.sin(x) * np.cos(y)
normal = {3: np.array([2, 3]) / np.sqrt(13), 4: np.array([-2, 3]) / np.sqrt(13)}

# Dunavant's 7-point rule on the reference triangle (barycentric coordinates, weights summing to 1).
a1, b1 = 0.059715871789770, 0.470142064105115
a2, b2 = 0.797426985353087, 0.101286507323456
bary = np.array([[1/3, 1/3, 1/3], [a1, b1, b1], [b1, a1, b1], [b1, b1, a1], [a2, b2, b2], [b2, a2, b2], [b2, b2, a2]])
wts = np.array([0.225] + [0.132394152788506] * 3 + [0.125939180544827] * 3)
gl, gw = np.polynomial.legendre.leggauss(3)

n = len(p)
A = np.zeros((n, n))
b = np.zeros(n)
for t in tri:
    P = p[t]
    J = np.array([P[1] - P[0], P[2] - P[0]]).T
    area = abs(np.linalg.det(J)) / 2
    G = np.linalg.inv(J).T @ np.array([[-1, 1, 0], [-1, 0, 1]])  # gradients of the three hats
    A[np.ix_(t, t)] += area * G.T @ G
    q = bary @ P
    b[t] += area * (wts * f(q[:, 0], q[:, 1])) @ bary
for (i, j), lab in zip(edges, elabel):
    if lab in normal:
        L = np.linalg.norm(p[j] - p[i])
        s = (gl + 1) / 2
        q = np.outer(1 - s, p[i]) + np.outer(s, p[j])
        g = normal[lab] @ np.array([ux(q[:, 0], q[:, 1]), uy(q[:, 0], q[:, 1])])
        b[i] += L / 2 * np.sum(gw * g * (1 - s))
        b[j] += L / 2 * np.sum(gw * g * s)
fixed = np.unique(edges[np.isin(elabel, [1, 2, 5, 6])])
free = np.setdiff1d(np.arange(n), fixed)
u = np.zeros(n)
u[fixed] = ue(p[fixed, 0], p[fixed, 1])
u[free] = np.linalg.solve(A[np.ix_(free, free)], b[free] - A[np.ix_(free, fixed)] @ u[fixed])

# The errors by the 7-point rule, and the L2 one also by the edge-midpoint rule (exact for quadratics).
mid = np.array([[0.5, 0.5, 0], [0, 0.5, 0.5], [0.5, 0, 0.5]])
l2 = h1 = l2mid = 0.0
for t in tri:
    P = p[t]
    J = np.array([P[1] - P[0], P[2] - P[0]]).T
    area = abs(np.linalg.det(J)) / 2
    G = np.linalg.inv(J).T @ np.array([[-1, 1, 0], [-1, 0, 1]])
    grad = G @ u[t]
    q = bary @ P
    l2 += area * np.sum(wts * (bary @ u[t] - ue(q[:, 0], q[:, 1])) ** 2)
    qm = mid @ P
    l2mid += area / 3 * np.sum((mid @ u[t] - ue(qm[:, 0], qm[:, 1])) ** 2)
    h1 += area * np.sum(wts * ((grad[0] - ux(q[:, 0], q[:, 1])) ** 2 + (grad[1] - uy(q[:, 0], q[:, 1])) ** 2))
print("vertices", n, "L2 error", np.sqrt(l2), "(edge-midpoint rule", np.sqrt(l2mid), ") H1 error", np.sqrt(h1))
