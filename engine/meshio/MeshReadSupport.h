#pragma once
#include <cstdint>

class MeshInput;

namespace zent {

struct Triangle;
class Triangles;
struct Vertex;

// Refuses the file when a value read from it fails the check `text`, before the value is used:
// the check is written on standard error with the file's name and line, then "Reading Error".
void fileCheck(const MeshInput& in, bool ok, const char* text);
// Bytes of the file after the current position.
int64_t bytesLeft(MeshInput& in);
// A count of items of `values` text numbers each, refused when negative or when the rest of the file
// is too short to hold them (every number takes at least two bytes but the last).
void checkTextCount(MeshInput& in, int64_t n, int values, const char* text);

// The numbers of one text mesh file, read and checked by the readers of its sections.
class TextSectionReader {
protected:
  explicit TextSectionReader(MeshInput& in) : in_(in) {}
  int readInt();
  // Count of a section of records of `values` numbers.
  int readCount(int values, const char* text);
  MeshInput& in_;
};

// nbv = nbvx vertices with the identity metric, their ordre, and room for 2·nbv - 2 triangles; a mesh
// has at least three vertices, and its vertices are given once.
void AllocateMesh(const MeshInput& in, Triangles& th, int32_t nbv);
// Position of a vertex read from a text file; both coordinates must be finite.
void ReadPosition(MeshInput& in, Vertex& v);
// Triangle slot from vertex numbers given from 1 (checked) with adjacency and side words cleared.
Triangle& SetTriangle(const MeshInput& in, Triangles& th, int32_t slot, int32_t i, int32_t j, int32_t k,
                      int32_t label);
// Appends one triangle, or the two triangles (a, b, c) and (c, d, a) of a quadrilateral with their
// diagonal hidden, within the triangle capacity.
void AppendTriangle(const MeshInput& in, Triangles& th, const int32_t* v, int32_t label);
void AppendQuadrilateral(const MeshInput& in, Triangles& th, const int32_t* v, int32_t label);

}  // namespace zent
