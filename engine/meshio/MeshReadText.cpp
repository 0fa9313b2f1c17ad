/*
 * Fills a Triangles object from four text layouts that list the same data in different orders.
 * Each reader takes the counts first and has them checked before it allocates the mesh or loops
 * over them, then reads vertices and triangles in the order of its layout. Three of them share
 * ReadCounts; ReadFtq has four counts in its header and checks them itself. The input is one
 * forward stream, so each readInt moves on to the next number and the order of the calls is the
 * file layout itself.
 */
#include <cstdio>
#include <vector>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "meshio/MeshInput.h"
#include "meshio/MeshRead.h"
#include "meshio/MeshReadSupport.h"

namespace zent {

namespace {

int32_t readInt(MeshInput& in) {
  int v;
  in >> v;
  return v;
}

// nbv and nbt from the first line, checked against the file's size for `perVertex` and `perTriangle`
// numbers each; the vertices are allocated.
int32_t ReadCounts(Triangles& th, MeshInput& in, int perVertex, int perTriangle, bool alwaysTrace) {
  // The two declarators are evaluated from left to right, so nbv takes the first number and nbt
  // the second.
  const int32_t nbv = readInt(in), nbt = readInt(in);
  if ((alwaysTrace && verbosity >= 0) || verbosity > 3) std::printf("    nbv = %d nbt = %d\n", nbv, nbt);
  fileCheck(in, nbv >= 0 && nbt >= 0, "nbv >= 0 && nbt >= 0");
  // Widened before multiplying, since three numbers for each of 1,000,000,000 vertices already
  // pass 32 bits. In ReadAmdba, 4 vertices and 2 triangles need 4*4 + 2*5 = 26 numbers.
  checkTextCount(in, int64_t(nbv) * perVertex + int64_t(nbt) * perTriangle, 1, "nbv and nbt within the file");
  AllocateMesh(in, th, nbv);
  fileCheck(in, nbt <= th.nbtx, "nbt <= 2*nbv-2");
  return nbt;
}

void ReadVertex(MeshInput& in, Vertex& v) {
  ReadPosition(in, v);
  v.ref = readInt(in);
}

void ReadTriangle(MeshInput& in, Triangles& th) {
  int32_t v[3];
  // The corners get a statement of their own because the order in which function arguments are
  // evaluated is unspecified.
  for (int32_t& k : v) k = readInt(in);
  AppendTriangle(in, th, v, readInt(in));
}

}  // namespace

void ReadAmFmt(Triangles& th, MeshInput& in) {
  if (verbosity > 1) std::printf(" -- ReadMesh .am_fmt file %s\n", th.name.c_str());
  const int32_t nbt = ReadCounts(th, in, 3, 4, false);
  in.skipLine();
  for (int32_t i = 0; i < nbt; ++i) {
    int32_t v[3];
    for (int32_t& k : v) k = readInt(in);
    // The labels come in a later block, so 0 holds the place until the loop after the vertices.
    AppendTriangle(in, th, v, 0);
  }
  in.skipLine();
  for (int32_t i = 0; i < th.nbv; ++i) ReadPosition(in, th.vertices[i]);
  in.skipLine();
  for (int32_t i = 0; i < nbt; ++i) th.triangles[i].label = readInt(in);
  in.skipLine();
  for (int32_t i = 0; i < th.nbv; ++i) th.vertices[i].ref = readInt(in);
}

void ReadAmdba(Triangles& th, MeshInput& in) {
  if (verbosity > 1) std::printf(" -- ReadMesh .amdba file %s\n", th.name.c_str());
  const int32_t nbt = ReadCounts(th, in, 4, 5, true);
  // Sized for the larger count because the vertex pass and the triangle pass both use it.
  in.skipLine();
  // Each line places its own vertex or triangle; a number given twice would leave another one out.
  std::vector<char> given(std::max(th.nbv, nbt), 0);
  for (int32_t i = 0; i < th.nbv; ++i) {
    const int32_t j = readInt(in);
    fileCheck(in, j > 0 && j <= th.nbv, "j >0 && j <= nbv");
    fileCheck(in, !given[j - 1], "vertex given once");
    given[j - 1] = 1;
    ReadVertex(in, th.vertices[j - 1]);
  }
  std::fill(given.begin(), given.end(), 0);
  for (int32_t n = 0; n < nbt; ++n) {
    const int32_t j = readInt(in);
    fileCheck(in, j > 0 && j <= nbt, "j >0 && j <= nbt");
    fileCheck(in, !given[j - 1], "triangle given once");
    given[j - 1] = 1;
    int32_t v[3];
    for (int32_t& k : v) k = readInt(in);
    SetTriangle(in, th, j - 1, v[0], v[1], v[2], readInt(in));
  }
  // SetTriangle is given a slot rather than appending, so the count is set once nbt distinct
  // numbers from 1 to nbt have filled the slots.
  th.nbt = nbt;
  in.skipLine();
}

void ReadMsh(Triangles& th, MeshInput& in) {
  if (verbosity > 1) std::printf(" -- ReadMesh .msh file %s\n", th.name.c_str());
  const int32_t nbt = ReadCounts(th, in, 3, 4, false);
  in.skipLine();
  for (int32_t i = 0; i < th.nbv; ++i) ReadVertex(in, th.vertices[i]);
  for (int32_t i = 0; i < nbt; ++i) ReadTriangle(in, th);
}

void ReadFtq(Triangles& th, MeshInput& in) {
  if (verbosity > 1) std::printf(" -- ReadMesh .ftq file %s\n", th.name.c_str());
  const int32_t nbv = readInt(in), ne = readInt(in), nbtra = readInt(in), nbquad = readInt(in);
  if (verbosity > 3) std::printf("    nbv = %d nbtra = %d nbquad = %d\n", nbv, nbtra, nbquad);
  fileCheck(in, ne >= 0 && nbtra >= 0 && nbquad >= 0, "ne, nbtra, nbquad >= 0");
  // An element has at least five numbers: type, three corners and reference. A quadrilateral has
  // six, so this is a lower bound.
  checkTextCount(in, 3 * int64_t(nbv) + 5 * int64_t(ne), 1, "nbv and ne within the file");
  AllocateMesh(in, th, nbv);
  const int64_t nbt = nbtra + 2 * int64_t(nbquad);
  fileCheck(in, nbt <= th.nbtx, "nbt <= 2*nbv-2");
  // Counted apart because th.nbt cannot tell two triangles from one quadrilateral.
  int32_t quadrilaterals = 0;
  for (int32_t e = 0; e < ne; ++e) {
    const int32_t type = readInt(in);
    if (type != 3 && type != 4) {
      std::printf(" read ftq type element =%d not 3 or 4 \n", type);
      raiseMeshFatal(111);
    }
    int32_t v[4];
    for (int k = 0; k < type; ++k) v[k] = readInt(in);
    const int32_t ref = readInt(in);
    if (type == 3)
      AppendTriangle(in, th, v, ref);
    else
      AppendQuadrilateral(in, th, v, ref), ++quadrilaterals;
  }
  // The writers pair the hidden diagonals, so the element counts must be the real ones.
  fileCheck(in, th.nbt == nbt && quadrilaterals == nbquad, "k==nbt");
  th.NbOfQuad = nbquad;
  for (int32_t i = 0; i < th.nbv; ++i) ReadVertex(in, th.vertices[i]);
}

}  // namespace zent
