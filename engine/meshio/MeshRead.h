#pragma once
#include <memory>

class MeshInput;

namespace zent {

class Geometry;
class Triangles;

// Mesh read from a file, complete (integer coordinates, adjacency, geometry): the keyword format when
// the file begins with MeshVersionFormatted, else the format its name's ending gives. cutoff < 0 keeps
// the geometry's default corner angle. A file that cannot be read raises an ErrorExec. edgesGiven,
// when given, tells whether the file had edge records (their labels are the mesh's labels; without
// them, the vertices' labels are).
std::unique_ptr<Triangles> ReadMeshFile(const char* name, double cutoff, bool* edgesGiven = nullptr);

// Rest of a keyword-format mesh file, after its version; true when it had Edges.
bool ReadMesh(Triangles& th, MeshInput& in, int version, double cutoff);
// Keyword-format geometry into the empty g: from its own file, or inline from in up to its End.
void ReadGeometry(Geometry& g, const char* name);
void ReadGeometry(Geometry& g, MeshInput& in, const char* name);

// The fixed-layout formats.
void ReadAmFmt(Triangles& th, MeshInput& in);
void ReadAm(Triangles& th, MeshInput& in);
void ReadAmdba(Triangles& th, MeshInput& in);
void ReadMsh(Triangles& th, MeshInput& in);
void ReadFtq(Triangles& th, MeshInput& in);
void ReadNopo(Triangles& th, MeshInput& in);

}  // namespace zent
