/*
 * Reads a binary mesh from two Fortran records: the two counts, then one block with all triangle
 * corners, all coordinates, all triangle labels and all vertex references, which must be read in
 * that order.
 */
#include <cmath>
#include <cstdio>

#include "mesh/Mesh2.h"
#include "meshio/FortranUnFormattedFile.h"
#include "meshio/MeshInput.h"
#include "meshio/MeshRead.h"
#include "meshio/MeshReadSupport.h"

namespace zent {

void ReadAm(Triangles& th, MeshInput& in) {
  if (verbosity > 1) std::printf(" -- ReadMesh .am_fmt file %s\n", th.name.c_str());
  IFortranUnFormattedFile f(in);
  fileCheck(in, f.Record() == 8, "l==2*sizeof(Int4)");
  int32_t nbv, nbt;
  f >> nbv >> nbt;
  // Refused before the length test, where a negative count could cancel: nbt = 3 with nbv = -4
  // would ask for a length of 0.
  fileCheck(in, nbv >= 0 && nbt >= 0, "nbv >= 0 && nbt >= 0");
  // The record is whole in the file, so its length bounds what is allocated.
  fileCheck(in, f.Record() == 16 * int64_t(nbt) + 12 * int64_t(nbv),
            "l==nbt*sizeof(long)*4 + nbv*(2*sizeof(float)+sizeof(long))");
  if (verbosity > 3) std::printf("    nbv = %d nbt = %d\n", nbv, nbt);
  AllocateMesh(in, th, nbv);
  fileCheck(in, nbt <= th.nbtx, "nbt <= 2*nbv-2");
  for (int32_t i = 0; i < nbt; ++i) {
    int32_t v[3];
    f >> v[0] >> v[1] >> v[2];
    AppendTriangle(in, th, v, 0);
  }
  for (int32_t i = 0; i < nbv; ++i) {
    float x, y;
    f >> x >> y;
    fileCheck(in, std::isfinite(x) && std::isfinite(y), "finite coordinates");
    th.vertices[i].r = R2(x, y);
  }
  // Replaces the 0 given to AppendTriangle, since the labels are stored after the coordinates.
  for (int32_t i = 0; i < nbt; ++i) f >> th.triangles[i].label;
  for (int32_t i = 0; i < nbv; ++i) f >> th.vertices[i].ref;
}

}  // namespace zent
