# The rectangle [0,2]x[0,1] cut into 10x10 cells, each split into two triangles along its rising
# diagonal; boundary edges labelled 1 (bottom), 2 (right), 3 (top), 4 (left). Written by meshio.
import meshio
import numpy as np

n = 10
xs, ys = np.linspace(0, 2, n + 1), np.linspace(0, 1, n + 1)
pts = np.array([[x, y] for y in ys for x in xs])
tri = []
for j in range(n):
    for i in range(n):
        a = j * (n + 1) + i
        tri += [[a, a + 1, a + n + 2], [a, a + n + 2, a + n + 1]]
edges, lab = [], []
for i in range(n):
    edges += [[i, i + 1], [i * (n + 1) + n, (i + 1) * (n + 1) + n],
              [n * (n + 1) + i + 1, n * (n + 1) + i], [(i + 1) * (n + 1), i * (n + 1)]]
    lab += [1, 2, 3, 4]
mesh = meshio.Mesh(pts, [("triangle", np.array(tri)), ("line", np.array(edges))],
                   cell_data={"medit:ref": [np.zeros(len(tri), dtype=int), np.array(lab)]},
                   point_data={"medit:ref": np.zeros(len(pts), dtype=int)})
meshio.write("rect.mesh", mesh)
