"""Writes the medit fixtures lshape.mesh and strip.mesh through meshio.

lshape.mesh: the CGAL mesh printed by lshape_cgal.cpp (read on standard input), triangles turned
counter-clockwise, boundary edges labelled by side (1 y=0, 2 x=2, 3 y=1, 4 x=1, 5 y=2, 6 x=0),
vertex labels 0.
strip.mesh: [0,1]x[0,0.1] cut into 10x2 squares split along alternating diagonals, no edges, every
vertex labelled 1.

    g++ -std=c++17 lshape_cgal.cpp -lgmp -lmpfr -o lshape && ./lshape | /usr/bin/python3 fixtures_medit.py
"""
import sys
from collections import Counter

import meshio
import numpy as np


def ccw(p, t):
    a, b, c = p[t[:, 0]], p[t[:, 1]], p[t[:, 2]]
    det = (b[:, 0] - a[:, 0]) * (c[:, 1] - a[:, 1]) - (b[:, 1] - a[:, 1]) * (c[:, 0] - a[:, 0])
    t = t.copy()
    t[det < 0] = t[det < 0][:, [0, 2, 1]]
    return t


def side(p, q):
    for label, axis, value in ((1, 1, 0), (2, 0, 2), (3, 1, 1), (4, 0, 1), (5, 1, 2), (6, 0, 0)):
        if p[axis] == value and q[axis] == value:
            return label
    raise ValueError((p, q))


def lshape(lines):
    pts = np.array([[float(w) for w in l.split()[1:]] for l in lines if l.startswith("v")])
    tri = ccw(pts, np.array([[int(w) for w in l.split()[1:]] for l in lines if l.startswith("t")]))
    count = Counter(tuple(sorted((t[i], t[(i + 1) % 3]))) for t in tri for i in range(3))
    edges = [(t[i], t[(i + 1) % 3]) for t in tri for i in range(3) if count[tuple(sorted((t[i], t[(i + 1) % 3])))] == 1]
    labels = [side(pts[a], pts[b]) for a, b in edges]
    meshio.write("lshape.mesh", meshio.Mesh(pts, [("triangle", tri), ("line", np.array(edges))],
                 point_data={"medit:ref": np.zeros(len(pts), dtype=int)},
                 cell_data={"medit:ref": [np.zeros(len(tri), dtype=int), np.array(labels)]}))


def strip():
    nx, ny = 10, 2
    pts = np.array([[i / nx, 0.1 * j / ny] for j in range(ny + 1) for i in range(nx + 1)])
    tri = []
    for j in range(ny):
        for i in range(nx):
            a, b, c, d = j * (nx + 1) + i, j * (nx + 1) + i + 1, (j + 1) * (nx + 1) + i + 1, (j + 1) * (nx + 1) + i
            tri += [[a, b, c], [a, c, d]] if (i + j) % 2 == 0 else [[a, b, d], [b, c, d]]
    meshio.write("strip.mesh", meshio.Mesh(pts, [("triangle", np.array(tri))],
                 point_data={"medit:ref": np.ones(len(pts), dtype=int)},
                 cell_data={"medit:ref": [np.zeros(len(tri), dtype=int)]}))


lshape(sys.stdin.read().splitlines())
strip()
