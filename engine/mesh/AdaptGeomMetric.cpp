#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/clerror.h"
#include "mesh/MeshGeom.h"

namespace zent {

// Refines the vertex metrics of boundary edge ends to follow the curvature of the geometry.
void Triangles::IntersectGeomMetric(double err, bool iso) {
  if (verbosity > 1)
    std::cout << " -- IntersectGeomMetric geometric err=" << err << (iso ? " iso " : " aniso ") << std::endl;
  const Geometry& G = *Gh;
  const double errC = std::min(1.0, 2 * std::sqrt(2 * err));
  const double hmax = std::max(G.pmax.x - G.pmin.x, G.pmax.y - G.pmin.y);
  AssertFail(!(hmax > 0), "hmax>0", __FILE__, __LINE__);
  const double hmin = 2 / G.coefIcoor;
  SetVertexFieldOn();
  for (int32_t i = 0; i < nbe; ++i)
    for (int j = 0; j < 2; ++j) {
      Vertex V;
      GeomAnchor anchor;
      const GeomEdge* g = G.ProjectOnCurve(edges[i], j == 0 ? 0.00001 : 0.99999, V, anchor);
      double c;
      R2 T = g->TangentAndCurvature(anchor.abscissa, c);
      const double lt = std::sqrt((T, T));
      if (!(lt > 0)) continue;  // a degenerate curve has no direction to refine along
      T = T / lt;
      const double ht = c <= 1e-20 ? hmax : std::clamp(errC / c, hmin, hmax);
      const double hn = iso ? ht : std::min(hmax, 1e6 * ht);
      AssertFail(!(ht > 0 && hn > 0), "ht>0 && hn>0", __FILE__, __LINE__);
      Intersect(edges[i].v[j]->m, MetricEigen(1 / (ht * ht), 1 / (hn * hn), T).metric());
    }
}

}  // namespace zent
