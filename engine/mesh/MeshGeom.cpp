/*
 * Deep-copies and destroys a geometry. The copy gets arrays of its own, and the pointers between
 * them are rebuilt from the source's index numbers; its triangles and quadtree stay null and its
 * NbRef starts at 0.
 */
#include "mesh/MeshGeom.h"

#include <cstdio>

#include "mesh/MeshCheck.h"
#include "mesh/QuadTree.h"

namespace zent {

Geometry::Geometry(const Geometry& gh)
    : onDisk(gh.onDisk), NbRef(0), name("cp:" + gh.name), nbvx(gh.nbvx), nbtx(gh.nbtx), nbv(gh.nbv), nbt(gh.nbt),
      nbInitVertices(gh.nbInitVertices), nbe(gh.nbe), NbSubDomains(gh.NbSubDomains), NbCurves(gh.NbCurves),
      pmin(gh.pmin), pmax(gh.pmax), coefIcoor(gh.coefIcoor), MaximalAngleOfCorner(gh.MaximalAngleOfCorner) {
  // Triangles are not copied, so a source that has some is refused before anything is allocated.
  meshCheck(!nbt, MeshCheck::GeometryWithTriangles, "!nbt");
  vertices = nbv ? new GeomVertex[nbv] : nullptr;
  edges = nbe ? new GeomEdge[nbe] : nullptr;
  subdomains = NbSubDomains ? new GeomSubDomain[NbSubDomains] : nullptr;
  for (int32_t i = 0; i < nbv; ++i) vertices[i] = gh.vertices[i];
  for (int32_t i = 0; i < nbe; ++i) {
    const GeomEdge& e = gh.edges[i];
    GeomEdge& c = edges[i] = e;
    for (int k = 0; k < 2; ++k) {
      // The assignment above left pointers into gh's arrays; each moves to the same index here.
      c.v[k] = e.v[k] ? vertices + gh.Number(e.v[k]) : nullptr;
      c.Adj[k] = e.Adj[k] ? edges + gh.Number(e.Adj[k]) : nullptr;
    }
  }
  for (int32_t i = 0; i < NbSubDomains; ++i) {
    subdomains[i] = gh.subdomains[i];
    if (gh.subdomains[i].edge) subdomains[i].edge = edges + gh.Number(gh.subdomains[i].edge);
  }
  if (verbosity >= 0) std::printf("Geometry::Geometry(const Geometry & Gh) %d %d\n", nbv, nbe);
}

Geometry::~Geometry() {
  // Only a message: the arrays are freed all the same.
  if (NbRef > 0) std::fprintf(stderr, "Error Assert:NbRef<=0 (geometry still shared)\n");
  if (verbosity > 9) std::printf("DELETE      ~Geometry %p\n", static_cast<void*>(this));
  delete[] vertices;
  delete[] triangles;
  delete[] edges;
  delete quadtree;
  delete[] subdomains;
}

}  // namespace zent
