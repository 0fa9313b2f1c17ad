/*
 * Turns border points and segments into a completed Geometry. ConstGeometry fills the vertices,
 * then the box and integer scale, then the edges, whose lengths give the vertex metrics, and last
 * the sub-domains, which point into the edge array. Complete runs once all of these are in place.
 */
#include "mesh/ConstGeometry.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>

#include "core/clerror.h"
#include "mesh/MeshGeom.h"

namespace zent {

// Gives each vertex an isotropic size equal to the mean length of its edges, and returns the
// shortest edge length. A vertex where edges of length 1 and 3 meet gets size 2. Needs vertices
// and edges already filled.
double Geometry::SetMetricsFromEdgeLengths() {
  std::unique_ptr<float[]> sum(new float[nbv]());
  std::unique_ptr<int32_t[]> count(new int32_t[nbv]());
  double hmin = std::numeric_limits<double>::infinity();
  for (int32_t k = 0; k < nbe; ++k) {
    const GeomEdge& e = edges[k];
    const R2 d = e.v[1]->r - e.v[0]->r;
    const double l = std::sqrt((d, d));
    for (const GeomVertex* v : e.v) {
      sum[Number(v)] += float(l);
      ++count[Number(v)];
    }
    hmin = std::min(hmin, l);
  }
  for (int32_t i = 0; i < nbv; ++i) {
    // A vertex on no edge has no mean, so it takes the shortest edge length of the whole geometry.
    const double h = count[i] ? double(sum[i] / float(count[i])) : hmin;
    vertices[i].m = Metric::Isotropic(h);
  }
  return hmin;
}

Geometry* ConstGeometry(const BorderData& f) {
  if (verbosity > 2) std::cout << "\t\t" << "  Begin: ConstGeometry from frontiere" << std::endl;
  // The unique_ptr keeps ownership while the geometry is being built, so an exception on the way
  // would free it.
  auto owner = std::make_unique<Geometry>();
  Geometry& G = *owner;
  G.name = "VELMORA.gh";
  G.MaximalAngleOfCorner = 0.5235987755982988;
  G.nbv = G.nbvx = G.nbInitVertices = f.nbp;
  AssertFail(!(G.nbv > 0), "Gh->nbv >0", __FILE__, __LINE__);
  G.vertices = new GeomVertex[G.nbv];
  for (int32_t i = 0; i < G.nbv; ++i) {
    GeomVertex& v = G.vertices[i];
    v.r = R2(f.x[i], f.y[i]);
    v.ref = f.pointRef[i];
    v.kind = 0;
  }
  // The box starts from vertex 0, which exists because nbv > 0 was asserted above.
  G.pmin = G.pmax = G.vertices[0].r;
  for (int32_t i = 1; i < G.nbv; ++i) {
    const R2& r = G.vertices[i].r;
    G.pmin = R2(std::min(G.pmin.x, r.x), std::min(G.pmin.y, r.y));
    G.pmax = R2(std::max(G.pmax.x, r.x), std::max(G.pmax.y, r.y));
  }
  // Scales the larger side of the box to 8388608 integer units: a side of 2 gives 4194304 units
  // per length, and a printed hmin of about 4.8e-7.
  G.coefIcoor = 8388608 / std::max(G.pmax.x - G.pmin.x, G.pmax.y - G.pmin.y);
  AssertFail(!(G.coefIcoor > 0), "Gh->coefIcoor >0", __FILE__, __LINE__);
  if (verbosity > 2)
    std::cout << "\t\t" << "     Geom: min=[" << G.pmin.x << "," << G.pmin.y << "]max =[" << G.pmax.x << ","
              << G.pmax.y << "] hmin = " << 2 / G.coefIcoor << std::endl;

  G.nbe = f.nbs;
  if (verbosity > 5) std::cout << "\t\t" << "     Record Edges: Nb of Edge " << G.nbe << std::endl;
  G.edges = new GeomEdge[G.nbe > 0 ? G.nbe : 0];
  for (int32_t k = 0; k < G.nbe; ++k) {
    const int32_t i0 = f.segments[2 * k], i1 = f.segments[2 * k + 1];
    // Both numbers are checked before they become pointers into the vertex array.
    AssertFail(!(i0 >= 0 && i0 < G.nbv && i1 >= 0 && i1 < G.nbv), "i0 >= 0 && i1 >= 0 && i0 < nbv && i1 < nbv",
               __FILE__, __LINE__);
    GeomEdge& e = G.edges[k];
    e.v[0] = G.vertices + i0;
    e.v[1] = G.vertices + i1;
    e.ref = f.segmentRef[k];
    e.AdjEnd[0] = e.AdjEnd[1] = -1;
  }
  const double hmin = G.SetMetricsFromEdgeLengths();
  if (verbosity > 3) std::cout << "\t\t" << "     Geom Hmin " << hmin << std::endl;

  G.NbSubDomains = f.nbsd;
  G.subdomains = G.NbSubDomains > 0 ? new GeomSubDomain[G.NbSubDomains] : nullptr;
  for (int32_t j = 0; j < G.NbSubDomains; ++j) {
    // The sign carries the orientation: 3 selects edge 3 with sens 1, and -3 the same edge with
    // sens -1.
    int32_t i1 = f.lastEdge[j];
    int32_t sens = 1;
    if (i1 < 0) {
      sens = -1;
      i1 = -i1;
    }
    AssertFail(!(i1 < G.nbe && i1 >= 0), "i1<Gh->nbe && i1>=0", __FILE__, __LINE__);
    G.subdomains[j] = {G.edges + i1, sens, j + 1};
  }
  G.Complete();
  // Ownership passes to the caller here as a raw pointer.
  return owner.release();
}

}  // namespace zent
