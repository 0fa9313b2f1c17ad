"""VTK files between Velmora and meshio (Debian python3-meshio).

Velmora's .vtu and .pvd files are read by meshio: points, cells, labels and every field equal to
what the mesh and the functions hold, to the last bit in binary and in text; files that meshio writes
(from the CGAL mesh of tests/data/lshape.mesh) and hand-made ones (tests/support/meshers/vtu_fixtures.py)
are read by readmesh; a mesh survives Velmora -> .vtu -> meshio -> .vtu -> Velmora; files that are not
plane triangle meshes are refused, saying why.

    vtk_exchange.py --runner BUILD/bin/velmora --data tests/data --support tests/support/meshers WORK
"""
import argparse
import os
import shutil
import subprocess
import sys
import warnings
import xml.etree.ElementTree as ET

import meshio
import numpy as np

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(runner, work, text):
    p = subprocess.run([runner, "-e", text], cwd=work, capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def must_run(runner, work, text):
    rc, out, err = run(runner, work, text)
    if rc != 0:
        sys.exit(f"the program failed ({rc}):\n{text}\n{out}\n{err}")


def block(m, kind):
    """The cells of one kind and the index of their block."""
    for k, c in enumerate(m.cells):
        if c.type == kind:
            return k, c.data
    return None, np.zeros((0, 2 if kind == "line" else 3), dtype=int)


def same_bits(a, b):
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    return a.shape == b.shape and a.tobytes() == b.tobytes()


def mesh_sets(m, region_name, label_name):
    """Triangles as {sorted corners: region}, lines as {sorted ends: label}, in point coordinates
    so that files numbering their points differently compare."""
    pts = [tuple(p[:2]) for p in m.points]
    kt, tri = block(m, "triangle")
    kl, lines = block(m, "line")
    regions = m.cell_data[region_name][kt] if region_name in m.cell_data else np.zeros(len(tri), int)
    labels = m.cell_data[label_name][kl] if (label_name in m.cell_data and kl is not None) else np.zeros(len(lines), int)
    t = {tuple(sorted(pts[i] for i in c)): int(r) for c, r in zip(tri, regions)}
    e = {tuple(sorted(pts[i] for i in c)): int(l) for c, l in zip(lines, labels)}
    return t, e


# --- Velmora writes -------------------------------------------------------------------------------

SQUARE = """border a(t=0,1){x=t;y=0;label=1;};
border b(t=0,1){x=1;y=t;label=2;};
border c(t=1,0){x=t;y=1;label=3;};
border d(t=1,0){x=0;y=t;label=4;};
border m(t=0,1){x=0.5;y=t;label=5;};
mesh Th = buildmesh(a(9)+b(9)+c(9)+d(9)+m(9));
femp1 u = x*x + y/3;
femp0 w = x - 2*y;
savemesh("mesh.vtu"); savemesh("mesh.msh");
save("fields.vtu", u, w);
vtkascii = 1; savemesh("mesh_text.vtu"); save("fields_text.vtu", u, w); vtkascii = 0;
femp2 q = x*x + y;
save("quadratic.vtu", q, u, w);
for i = 0 to 2 do { save("run.pvd", 0.5*i, u, w); u = u + 1; };
"""


def side_label(p, q):
    for label, axis, value in ((1, 1, 0.0), (2, 0, 1.0), (3, 1, 1.0), (4, 0, 0.0), (5, 0, 0.5)):
        if p[axis] == value and q[axis] == value:
            return label
    return None


def check_written(work):
    msh = open(os.path.join(work, "mesh.msh")).read().split()
    nv, nt = int(msh[0]), int(msh[1])
    xy = np.array([[float(msh[2 + 3 * i]), float(msh[3 + 3 * i])] for i in range(nv)])
    base = 2 + 3 * nv
    tri = np.array([[int(msh[base + 4 * k + j]) - 1 for j in range(3)] for k in range(nt)])

    # The edges the lines must be: every side of a triangle on a labelled line of the geometry.
    expected_lines = {}
    for t in tri:
        for a, b in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
            label = side_label(xy[a], xy[b])
            if label:
                expected_lines[tuple(sorted((a, b)))] = label

    for name in ("mesh.vtu", "mesh_text.vtu", "fields.vtu", "fields_text.vtu"):
        m = meshio.read(os.path.join(work, name))
        check(same_bits(m.points[:, :2], xy) and not m.points[:, 2].any(), f"{name}: the points")
        kt, t = block(m, "triangle")
        kl, lines = block(m, "line")
        check(np.array_equal(t, tri), f"{name}: the triangles")
        got = {tuple(sorted(c)): int(l) for c, l in zip(lines, m.cell_data["velmora:label"][kl])}
        check(got == expected_lines, f"{name}: the lines and their labels")
        check(not m.cell_data["velmora:label"][kt].any() and not m.cell_data["velmora:region"][kl].any(),
              f"{name}: labels on triangles or regions on lines")
        region = m.cell_data["velmora:region"][kt]
        left = xy[t].mean(axis=1)[:, 0] < 0.5
        check(len(set(region[left])) == 1 and len(set(region[~left])) == 1 and region[left][0] != region[~left][0],
              f"{name}: one region on each side of x = 0.5")
        # A vertex on one side of the square only has that side's label, an inner vertex none.
        on = [{side_label(p, p) for _ in [0]} - {None} for p in xy]
        vlab = m.point_data["velmora:label"]
        sides = [[l for l, axis, v in ((1, 1, 0.0), (2, 0, 1.0), (3, 1, 1.0), (4, 0, 0.0), (5, 0, 0.5)) if p[axis] == v]
                 for p in xy]
        check(all(vlab[i] == s[0] for i, s in enumerate(sides) if len(s) == 1) and
              all(vlab[i] == 0 for i, s in enumerate(sides) if not s), f"{name}: the vertex labels")
        if name.startswith("fields"):
            x, y = m.points[:, 0], m.points[:, 1]
            check(same_bits(m.point_data["u"], x * x + y / 3), f"{name}: u at the vertices")
            # A P0 array holds its expression at the centroids, (a + b + c)/3 formed as (a + b + c) * (1/3).
            c = (xy[t[:, 0]] + xy[t[:, 1]] + xy[t[:, 2]]) * (1.0 / 3)
            w = m.cell_data["w"][kt]
            check(same_bits(w, c[:, 0] - 2 * c[:, 1]), f"{name}: w on the triangles")
            # A line takes the value of a triangle it borders.
            ok = True
            for (a, b), value in zip(lines, m.cell_data["w"][kl]):
                ok &= any(value == w[k] for k, tt in enumerate(t) if a in tt and b in tt)
            check(ok, f"{name}: w on the lines")
    # P2: quadratic triangles and edges, whose last points are the middles of their sides; q at every
    # point, u (P1) linear along the sides.
    m = meshio.read(os.path.join(work, "quadratic.vtu"))
    _, t6 = block(m, "triangle6")
    _, l3 = block(m, "line3")
    p = m.points[:, :2]
    check(np.array_equal(t6[:, :3], tri) and same_bits(p[:len(xy)], xy), "quadratic.vtu: the corners")
    middles = np.concatenate([0.5 * (p[t6[:, a]] + p[t6[:, b]]) for a, b in ((0, 1), (1, 2), (2, 0))])
    check(same_bits(middles, np.concatenate([p[t6[:, k]] for k in (3, 4, 5)])) and
          same_bits(0.5 * (p[l3[:, 0]] + p[l3[:, 1]]), p[l3[:, 2]]), "quadratic.vtu: the middles of the sides")
    check({tuple(sorted(c[:2])) for c in l3} == set(expected_lines), "quadratic.vtu: the lines")
    x, y = p[:, 0], p[:, 1]
    check(same_bits(m.point_data["q"], x * x + y), "quadratic.vtu: q at every point")
    u = m.point_data["u"]
    check(same_bits(u[:len(xy)], xy[:, 0] ** 2 + xy[:, 1] / 3) and
          same_bits(0.5 * (u[t6[:, 0]] + u[t6[:, 1]]), u[t6[:, 3]]), "quadratic.vtu: u, linear along the sides")
    back = readmesh_back(work, "quadratic.vtu")
    check(same_bits(back.points[:, :2], xy), "readmesh quadratic.vtu: the corners only")

    binary, text = meshio.read(os.path.join(work, "fields.vtu")), meshio.read(os.path.join(work, "fields_text.vtu"))
    check(same_bits(binary.point_data["u"], text.point_data["u"]) and
          all(same_bits(a, b) for a, b in zip(binary.cell_data["w"], text.cell_data["w"])),
          "the text file holds the binary file's values to the last bit")
    return xy, tri


def check_series(work):
    root = ET.parse(os.path.join(work, "run.pvd")).getroot()
    check(root.get("type") == "Collection", "run.pvd: a collection")
    sets = root.findall("./Collection/DataSet")
    check([float(s.get("timestep")) for s in sets] == [0.0, 0.5, 1.0], "run.pvd: the times 0, 0.5, 1")
    for k, s in enumerate(sets):
        m = meshio.read(os.path.join(work, s.get("file")))
        x, y = m.points[:, 0], m.points[:, 1]
        expected = x * x + y / 3
        for _ in range(k):
            expected = expected + 1
        check(same_bits(m.point_data["u"], expected), f"run.pvd: u of step {k}")
    # A new run of the same program starts the series again.
    must_run(args.runner, work, SQUARE.replace("for i = 0 to 2", "for i = 0 to 0"))
    again = ET.parse(os.path.join(work, "run.pvd")).getroot().findall("./Collection/DataSet")
    check(len(again) == 1, "run.pvd: a later run starts afresh")


# --- Velmora reads --------------------------------------------------------------------------------

def readmesh_back(work, name):
    """readmesh of name, written again by savemesh to .vtu and read by meshio."""
    must_run(args.runner, work, f'mesh T = readmesh("{name}"); savemesh("{name}.back.vtu");')
    return meshio.read(os.path.join(work, name + ".back.vtu"))


def check_read(work, name, source, exact, region_name, label_name):
    back = readmesh_back(work, name)
    if exact:
        check(same_bits(back.points[:, :2], source.points[:, :2]), f"readmesh {name}: the points")
    else:
        check(np.allclose(back.points[:, :2], source.points[:, :2], rtol=1e-10, atol=0), f"readmesh {name}: the points")
        source = meshio.Mesh(back.points, source.cells, cell_data=source.cell_data)
    t0, e0 = mesh_sets(source, region_name, label_name)
    t1, e1 = mesh_sets(back, "velmora:region", "velmora:label")
    # The triangle labels of a file split it into regions, which readmesh numbers from 0 in an order of
    # its own: the same triangles, and one region number for each label.
    pairs = {(t0[k], t1[k]) for k in t0 if k in t1}
    check(t0.keys() == t1.keys() and len(pairs) == len({a for a, _ in pairs}) == len({b for _, b in pairs}),
          f"readmesh {name}: the triangles and their regions")
    check(e0 == e1, f"readmesh {name}: the lines and their labels")


def check_others(work, data, support):
    source = meshio.read(os.path.join(data, "lshape.mesh"))
    pts3 = np.column_stack([source.points, np.zeros(len(source.points))])
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        meshio.write(os.path.join(work, "lshape_zlib.vtu"), source)
        meshio.write(os.path.join(work, "lshape_plain.vtu"), source, compression=None)
        meshio.write(os.path.join(work, "lshape_text.vtu"), source, binary=False)
        meshio.write(os.path.join(work, "lshape3.mesh"), meshio.Mesh(pts3, source.cells, point_data=source.point_data,
                                                                     cell_data=source.cell_data))
    for name, exact in (("lshape_zlib.vtu", True), ("lshape_plain.vtu", True), ("lshape_text.vtu", False),
                        ("lshape3.mesh", True)):
        check_read(work, name, source, exact, "medit:ref", "medit:ref")

    # Hand-made, in the layouts of ParaView and VTK, with regions by side of x = 1.
    sys.path.insert(0, support)
    import vtu_fixtures
    _, tri = block(source, "triangle")
    _, lines = block(source, "line")
    regions = [1 if source.points[c, 0].mean() < 1 else 2 for c in tri]
    cells = [(5, list(map(int, c))) for c in tri] + [(3, list(map(int, c))) for c in lines]
    _, labels = source.cell_data["medit:ref"]
    cell_data = {"region": regions + [0] * len(lines), "label": [0] * len(tri) + list(map(int, labels))}
    hand = meshio.Mesh(source.points, [("triangle", tri), ("line", lines)],
                       cell_data={"region": [np.array(regions), np.zeros(len(lines), int)],
                                  "label": [np.zeros(len(tri), int), labels]})
    for k, layout in enumerate([
            {"encoding": "raw", "compress": True, "header": "UInt64", "order": "<"},
            {"encoding": "base64", "compress": False, "header": "UInt32", "order": "<"},
            {"encoding": "inline", "compress": True, "header": "UInt64", "order": ">"},
            {"encoding": "raw", "compress": False, "header": "UInt32", "order": ">"}]):
        name = f"hand{k}.vtu"
        vtu_fixtures.write(os.path.join(work, name), [tuple(p) + (0.0,) for p in source.points], cells, cell_data,
                           {}, layout)
        check_read(work, name, hand, True, "region", "label")

    # Velmora -> .vtu -> meshio -> .vtu -> Velmora.
    m = meshio.read(os.path.join(work, "mesh.vtu"))
    meshio.write(os.path.join(work, "again.vtu"), m)
    back = readmesh_back(work, "again.vtu")
    check(same_bits(back.points, m.points), "round trip: the points")
    check(np.array_equal(back.point_data["velmora:label"], m.point_data["velmora:label"]), "round trip: vertex labels")
    check(mesh_sets(back, "velmora:region", "velmora:label") == mesh_sets(m, "velmora:region", "velmora:label"),
          "round trip: the triangles, lines, regions and labels")


def check_refused(work):
    square = np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], dtype=float)
    cube = np.array([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], dtype=float)
    cases = [
        ("quad.vtu", meshio.Mesh(square, [("quad", np.array([[0, 1, 2, 3]]))]),
         "cell 0 is a quadrilateral (VTK type 9): a 2-D triangle mesh has only triangles and lines"),
        ("tetra.vtu", meshio.Mesh(cube, [("tetra", np.array([[0, 1, 2, 3]]))]), "point 3 has z = 1: not a 2-D mesh"),
        ("flat_tetra.vtu", meshio.Mesh(square, [("tetra", np.array([[0, 1, 2, 3]]))]), "cell 0 is a tetrahedron"),
        ("tetra.mesh", meshio.Mesh(cube, [("tetra", np.array([[0, 1, 2, 3]]))]),
         "vertex 4 has z = 1: not a 2-D triangle mesh"),
        ("flat_tetra.mesh", meshio.Mesh(square, [("triangle", np.array([[0, 1, 2]])), ("tetra", np.array([[0, 1, 2, 3]]))]),
         "it has Tetrahedra: not a 2-D triangle mesh"),
    ]
    for name, mesh, message in cases:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            meshio.write(os.path.join(work, name), mesh)
        rc, out, err = run(args.runner, work, f'mesh T = readmesh("{name}");')
        check(rc == 2 and f"Reading Error in the file {name}: " in err and message in err,
              f"readmesh {name} is refused with: {message} (got {rc}: {err.strip()})")

    # Writes are checked: a folder that does not exist leaves no file and says so.
    mesh = SQUARE.split("femp1")[0] + "femp1 u = x;\n"
    for statement, name in (('savemesh("nowhere/m.vtu");', "nowhere/m.vtu"), ('save("nowhere/f.vtu", u);', "nowhere/f.vtu"),
                            ('save("nowhere/r.pvd", 0, u);', "nowhere/r_0000.vtu")):
        rc, out, err = run(args.runner, work, mesh + statement)
        check(rc == 2 and f"cannot open the file {name}" in err, f"{statement} fails with its file's name (got {rc}: {err.strip()})")


parser = argparse.ArgumentParser()
parser.add_argument("--runner", required=True)
parser.add_argument("--data", required=True)
parser.add_argument("--support", required=True)
parser.add_argument("work")
args = parser.parse_args()
args.runner = os.path.abspath(args.runner)
shutil.rmtree(args.work, ignore_errors=True)
os.makedirs(args.work)
must_run(args.runner, args.work, SQUARE)
check_written(args.work)
check_series(args.work)
check_others(args.work, args.data, args.support)
check_refused(args.work)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
