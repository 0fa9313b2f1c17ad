#pragma once
#include <cstdint>
#include <iosfwd>

namespace zent {

class Geometry;
class Triangles;

// Writers of the triangles inside the domain; every number from 1.
void WriteAmFmt(const Triangles& th, std::ostream& out);
void WriteAm(const Triangles& th, std::ostream& out);
void WriteAmdba(const Triangles& th, std::ostream& out);
void WriteNopo(const Triangles& th, std::ostream& out);
// The keyword format, its geometry embedded unless it has a file of its own.
std::ostream& WriteMesh(std::ostream& out, const Triangles& th);
std::ostream& WriteGeometry(std::ostream& out, const Geometry& g);
// Triangles and Quadrilaterals sections of the a inside triangles; table (the sub-domain of every
// triangle, -1 outside) becomes the element number of every written triangle.
void WriteElements(std::ostream& out, const Triangles& th, int32_t* table, int32_t a);

}  // namespace zent
