#include <cmath>
#include <cstdio>

#include "core/clerror.h"
#include "mesh/MeshGeom.h"

namespace zent {

namespace {

// Code of a host triangle that cannot be made: a vertex number outside the vertex array, or more
// triangles than a triangulation of the vertices can have.
constexpr int kBadTriangle = 105;

}  // namespace

Triangles::Triangles(int32_t nv, const double* xyl, int32_t ntri, const int32_t* tri) : Gh(new Geometry), BTh(this) {
  PreInit(nv);
  try {
    Build(xyl, ntri, tri);
  } catch (...) {
    // The destructor does not run for a constructor that throws.
    if (currentMesh == this) currentMesh = nullptr;
    releaseAll();
    Release(Gh);
    throw;
  }
}

void Triangles::Build(const double* xyl, int32_t ntri, const int32_t* tri) {
  const int32_t nv = nbvx;
  if (ntri <= 0 || ntri > nbtx) {
    std::fprintf(stderr, " Mesh of %d vertices with %d triangles\n", nv, ntri);
    raiseMeshFatal(kBadTriangle);
  }
  nbv = nv;
  nbt = ntri;
  for (int32_t i = 0; i < nv; ++i) {
    Vertex& v = vertices[i];
    const double label = xyl[2 * nv + i];
    if (!std::isfinite(xyl[i]) || !std::isfinite(xyl[nv + i]) || !(std::fabs(label) < 2147483648.0)) {
      std::fprintf(stderr, " Vertex %d: a coordinate or the label is not a finite number\n", i + 1);
      raiseMeshFatal(kBadTriangle);
    }
    v.r = R2(xyl[i], xyl[nv + i]);
    v.ref = int32_t(label);
  }
  for (int32_t i = 0; i < ntri; ++i) {
    Triangle& t = triangles[i];
    for (int k = 0; k < 3; ++k) {
      const int32_t number = tri[k * ntri + i];
      if (number < 1 || number > nbv) {
        std::fprintf(stderr, " Triangle %d: vertex number %d outside 1..%d\n", i + 1, number, nbv);
        raiseMeshFatal(kBadTriangle);
      }
      const int32_t n = number - 1;
      t.v[k] = vertices + n;
    }
    t.label = tri[3 * ntri + i];
  }
  ConsGeometry(-1);
  Gh->Complete();
  SetInCoor();
  FillHoleInMesh();
}

}  // namespace zent
