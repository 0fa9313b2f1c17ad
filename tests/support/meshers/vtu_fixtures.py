"""Hand-made VTK XML unstructured grids in the layouts meshio does not write: appended data (raw or
base64), zlib blocks, 64-bit headers, big-endian bytes, as ParaView and VTK write them. Written
from the VTK file-format description with struct and zlib only, so that the reader is checked
against an encoder of its own.

    write(path, points, cells, cell_data, point_data, layout)

points: (x, y, z) tuples; cells: [(vtk type, [point numbers])]; cell_data/point_data: {name: list
of ints}; layout: dict with encoding "raw", "base64" (appended) or "inline", compress (bool),
header "UInt32"/"UInt64", order "<" or ">".
"""
import base64
import struct
import zlib

_TYPES = {"d": "Float64", "i": "Int32", "q": "Int64", "B": "UInt8"}


def _block(values, code, layout):
    order, header = layout["order"], "Q" if layout["header"] == "UInt64" else "I"
    data = struct.pack(f"{order}{len(values)}{code}", *values)
    if not layout["compress"]:
        return struct.pack(order + header, len(data)), data
    size = 64  # small blocks, so that several are needed
    pieces = [data[k:k + size] for k in range(0, len(data), size)] or [b""]
    packed = [zlib.compress(p) for p in pieces]
    last = len(pieces[-1]) if len(pieces[-1]) < size else 0
    head = struct.pack(f"{order}{3 + len(packed)}{header}", len(packed), size, last, *map(len, packed))
    return head, b"".join(packed)


def write(path, points, cells, cell_data, point_data, layout):
    arrays = []  # (section, name, code, components, values)
    arrays.append(("Points", "Points", "d", 3, [c for p in points for c in p]))
    conn, offsets, types = [], [], []
    for kind, nodes in cells:
        conn += nodes
        offsets.append(len(conn))
        types.append(kind)
    arrays += [("Cells", "connectivity", "q", 1, conn), ("Cells", "offsets", "q", 1, offsets),
               ("Cells", "types", "B", 1, types)]
    arrays += [("PointData", n, "i", 1, v) for n, v in point_data.items()]
    arrays += [("CellData", n, "i", 1, v) for n, v in cell_data.items()]

    appended = b""
    body = {}
    for section, name, code, comps, values in arrays:
        head, data = _block(values, code, layout)
        attrs = f'type="{_TYPES[code]}" Name="{name}"' + (f' NumberOfComponents="{comps}"' if comps > 1 else "")
        if layout["encoding"] == "inline":
            text = base64.b64encode(head).decode() + base64.b64encode(data).decode()
            element = f'<DataArray {attrs} format="binary">{text}</DataArray>'
        else:
            element = f'<DataArray {attrs} format="appended" offset="{len(appended)}"/>'
            if layout["encoding"] == "raw":
                appended += head + data
            else:
                appended += base64.b64encode(head) + base64.b64encode(data)
        body.setdefault(section, []).append(element)

    order = "LittleEndian" if layout["order"] == "<" else "BigEndian"
    compressor = ' compressor="vtkZLibDataCompressor"' if layout["compress"] else ""
    text = (f'<?xml version="1.0"?>\n<VTKFile type="UnstructuredGrid" version="1.0" byte_order="{order}" '
            f'header_type="{layout["header"]}"{compressor}>\n<UnstructuredGrid>\n'
            f'<Piece NumberOfPoints="{len(points)}" NumberOfCells="{len(cells)}">\n')
    for section in ("PointData", "CellData", "Points", "Cells"):
        text += f"<{section}>\n" + "\n".join(body.get(section, [])) + f"\n</{section}>\n"
    text += "</Piece>\n</UnstructuredGrid>\n"
    tail = "</VTKFile>\n"
    with open(path, "wb") as f:
        f.write(text.encode())
        if layout["encoding"] != "inline":
            f.write(f'<AppendedData encoding="{layout["encoding"]}">\n_'.encode() + appended +
                    b"\n</AppendedData>\n")
        f.write(tail.encode())
