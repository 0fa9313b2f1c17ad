"""Writes the medit mesh house.mesh through meshio from the CGAL mesh that house_cgal.cpp prints
(read on standard input): vertices no triangle uses are dropped, triangles turned counter-clockwise,
boundary edges labelled by side (1 y=0, 2 x=3, 3 the right roof 2x+3y=12, 4 the left roof
3y-2x=6, 5 x=0, 6 the sides of the hole), vertex labels 0.

    g++ -std=c++17 house_cgal.cpp -lgmp -lmpfr -o house && ./house | /usr/bin/python3 house_medit.py
"""
import sys
from collections import Counter

import meshio
import numpy as np

SIDES = (  # label, a, b, c: the side lies on a x + b y = c
    (1, 0, 1, 0), (2, 1, 0, 3), (3, 2, 3, 12), (4, -2, 3, 6), (5, 1, 0, 0),
    (6, 0, 1, 0.5), (6, 1, 0, 2), (6, 0, 1, 1.5), (6, 1, 0, 1))


def side(p, q):
    for label, a, b, c in SIDES:
        if abs(a * p[0] + b * p[1] - c) < 1e-9 and abs(a * q[0] + b * q[1] - c) < 1e-9:
            return label
    raise ValueError((p, q))


lines = sys.stdin.read().splitlines()
pts = np.array([[float(w) for w in l.split()[1:]] for l in lines if l.startswith("v")])
tri = np.array([[int(w) for w in l.split()[1:]] for l in lines if l.startswith("t")])
used = np.unique(tri)
renumber = -np.ones(len(pts), dtype=int)
renumber[used] = np.arange(len(used))
pts, tri = pts[used], renumber[tri]
a, b, c = pts[tri[:, 0]], pts[tri[:, 1]], pts[tri[:, 2]]
det = (b[:, 0] - a[:, 0]) * (c[:, 1] - a[:, 1]) - (b[:, 1] - a[:, 1]) * (c[:, 0] - a[:, 0])
tri[det < 0] = tri[det < 0][:, [0, 2, 1]]
count = Counter(tuple(sorted((t[i], t[(i + 1) % 3]))) for t in tri for i in range(3))
edges = np.array([(t[i], t[(i + 1) % 3]) for t in tri for i in range(3)
                  if count[tuple(sorted((t[i], t[(i + 1) % 3])))] == 1])
labels = np.array([side(pts[p], pts[q]) for p, q in edges])
meshio.write("house.mesh", meshio.Mesh(pts, [("triangle", tri), ("line", edges)],
             point_data={"medit:ref": np.zeros(len(pts), dtype=int)},
             cell_data={"medit:ref": [np.zeros(len(tri), dtype=int), labels]}))
print(len(pts), "vertices,", len(tri), "triangles,", len(edges), "boundary edges;",
      "labels", dict(sorted(Counter(labels.tolist()).items())), "; area", abs(det).sum() / 2)
