#pragma once
#include <string>
#include <string_view>

#include "meshio/VtuMesh.h"

// The 2-D triangle mesh of a VTK XML unstructured grid (.vtu) as Velmora, meshio or ParaView write it:
// arrays as text, in base64 or appended (raw or base64), zlib-compressed or not, UInt32 or UInt64
// headers, either byte order. Triangle and line cells, nothing else; points with z = 0. The labels
// come from the first array found of these names:
//   triangle regions (cell data): velmora:region, region, medit:ref, gmsh:physical, CellEntityIds
//   line labels (cell data): velmora:label, label, medit:ref, gmsh:physical, CellEntityIds
//   vertex labels (point data): velmora:label, label, medit:ref
// and are 0 without one. Clockwise triangles are turned. Anything else raises the ErrorExec
// "Reading Error in the file NAME: " and what is wrong.
VtuMesh ReadVtu(const std::string& name);
VtuMesh ParseVtu(std::string_view bytes, const std::string& name);
