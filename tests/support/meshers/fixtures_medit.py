"""Writes the medit fixtures lshape.mesh and strip.mesh through meshio.

lshape.mesh: the CGAL mesh printed by lshape_cgal.cpp (read on standard input), triangles turned
counter-clockwise, boundary edges labelled by side (1 y=0, 2 x=2, 3 y=1, 4 x=1, 5 y=2, 6 x=0),
vertex labels 0.
strip.mesh: [0,1]x[0,0.1] cut into 10x2 squares split along alternating diagonals, no edges, every
vertex labelled 1.
strip_border.mesh: the same triangles, vertex labels 0, edges labelled 1 (y=0), 2 (x=1), 3 (y=0.1),
4 (x=0) and the interior border x=0.5 labelled 5, running upwards.

    g++ -std=c++17 lshape_cgal.cpp -lgmp -lmpfr -o lshape && ./lshape | /usr/bin/python3 fixtures_medit.py

(see README.md)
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
    at = lambda i, j: j * (nx + 1) + i
    pts = np.array([[i / nx, 0.1 * j / ny] for j in range(ny + 1) for i in range(nx + 1)])
    tri = []
    for j in range(ny):
        for i in range(nx):
            a, b, c, d = at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)
            tri += [[a, b, c], [a, c, d]] if (i + j) % 2 == 0 else [[a, b, d], [b, c, d]]
    tri = np.array(tri)
    meshio.write("strip.mesh", meshio.Mesh(pts, [("triangle", tri)],
                 point_data={"medit:ref": np.ones(len(pts), dtype=int)},
                 cell_data={"medit:ref": [np.zeros(len(tri), dtype=int)]}))
    edges = [(at(i, 0), at(i + 1, 0), 1) for i in range(nx)] + [(at(nx, j), at(nx, j + 1), 2) for j in range(ny)]
    edges += [(at(i + 1, ny), at(i, ny), 3) for i in range(nx)] + [(at(0, j + 1), at(0, j), 4) for j in range(ny)]
    edges += [(at(nx // 2, j), at(nx // 2, j + 1), 5) for j in range(ny)]
    edges = np.array(edges)
    meshio.write("strip_border.mesh", meshio.Mesh(pts, [("triangle", tri), ("line", edges[:, :2])],
                 point_data={"medit:ref": np.zeros(len(pts), dtype=int)},
                 cell_data={"medit:ref": [np.zeros(len(tri), dtype=int), edges[:, 2]]}))


lshape(sys.stdin.read().splitlines())
strip()
