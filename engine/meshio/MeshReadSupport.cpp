/*
 * Shared helpers of the mesh readers: checks that stop the reading, bounds on counts, the
 * allocation of a mesh and the storing of its elements. AllocateMesh must run first, since the
 * append functions fill its arrays from slot nbt upwards. Counts are checked before they size an
 * array.
 */
#include "meshio/MeshReadSupport.h"

#include <cmath>
#include <cstdio>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "meshio/MeshInput.h"

namespace zent {

void fileCheck(const MeshInput& in, bool ok, const char* text) {
  if (ok) return;
  std::fprintf(stderr, " In  file %s line %d: the check %s fails\n", in.fileName() ? in.fileName() : "", in.line(),
               text);
  throw ErrorExec(Chaine("Reading Error"));
}

// Measures by seeking to the end and back, so the reading position is kept. A stream that cannot
// tell its position counts as having nothing left.
int64_t bytesLeft(MeshInput& in) {
  std::istream& s = in.stream();
  const std::istream::pos_type here = s.tellg();
  if (here < 0) return 0;
  s.seekg(0, std::ios::end);
  const std::istream::pos_type end = s.tellg();
  s.seekg(here);
  return end > here ? int64_t(end - here) : 0;
}

void checkTextCount(MeshInput& in, int64_t n, int values, const char* text) {
  fileCheck(in, n >= 0, text);
  // A value takes at least one character and a separator from the next: 5 bytes such as "1 2 3"
  // hold at most (5 + 1) / 2 = 3 values. This keeps a false count from causing a huge allocation.
  fileCheck(in, n * values <= (bytesLeft(in) + 1) / 2, text);
}

void AllocateMesh(const MeshInput& in, Triangles& th, int32_t nbv) {
  fileCheck(in, nbv >= 3, "nbv >= 3");
  fileCheck(in, nbv <= maxVertices, "nbv within the generator's vertex capacity");
  fileCheck(in, !th.vertices, "vertices given once");
  th.nbv = th.nbvx = th.nbInitVertices = nbv;
  th.nbtx = 2 * nbv - 2;
  th.nbt = 0;
  th.vertices = new Vertex[nbv];
  th.ordre = new Vertex*[nbv]();
  th.triangles = new Triangle[th.nbtx];
}

int TextSectionReader::readInt() {
  // Needs no initial value, as a failed read never returns here.
  int v;
  in_ >> v;
  return v;
}

int TextSectionReader::readCount(int values, const char* text) {
  const int n = readInt();
  checkTextCount(in_, n, values, text);
  return n;
}

void ReadPosition(MeshInput& in, Vertex& v) {
  in >> v.r.x >> v.r.y;
  fileCheck(in, std::isfinite(v.r.x) && std::isfinite(v.r.y), "finite coordinates");
}

Triangle& SetTriangle(const MeshInput& in, Triangles& th, int32_t slot, int32_t i, int32_t j, int32_t k,
                      int32_t label) {
  // Checked before the shift to 0-based numbers, which would overflow for INT32_MIN.
  fileCheck(in, i > 0 && j > 0 && k > 0, "i >=0 && j >=0 && k >=0");
  --i, --j, --k;
  fileCheck(in, i < th.nbv && j < th.nbv && k < th.nbv, "i < nbv && j < nbv && k < nbv");
  Triangle& t = th.triangles[slot];
  // Clears whatever the slot held, side marks included.
  t = Triangle();
  t.v[0] = th.vertices + i;
  t.v[1] = th.vertices + j;
  t.v[2] = th.vertices + k;
  t.label = label;
  return t;
}

void AppendTriangle(const MeshInput& in, Triangles& th, const int32_t* v, int32_t label) {
  fileCheck(in, th.nbt < th.nbtx, "nbt < 2*nbv-2");
  SetTriangle(in, th, th.nbt, v[0], v[1], v[2], label);
  ++th.nbt;
}

void AppendQuadrilateral(const MeshInput& in, Triangles& th, const int32_t* v, int32_t label) {
  fileCheck(in, th.nbt + 1 < th.nbtx, "nbt < 2*nbv-2");
  // Corners 1 2 3 4 become triangles 1 2 3 and 3 4 1. In both, side[1] faces the middle corner and
  // is the shared diagonal.
  SetTriangle(in, th, th.nbt, v[0], v[1], v[2], label).side[1] = HiddenSide;
  SetTriangle(in, th, th.nbt + 1, v[2], v[3], v[0], label).side[1] = HiddenSide;
  th.nbt += 2;
}

}  // namespace zent
