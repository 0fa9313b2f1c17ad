#include <algorithm>
#include <cmath>
#include <iostream>

#include "mesh/Mesh2.h"

namespace zent {

namespace {

// The metric giving AB the length lab and keeping M's length of N, the direction M-orthogonal to AB:
// P⁻ᵀ·diag(lab², M(N))·P⁻¹ with P = [AB N].
Metric ShortenAlong(const Metric& m, const R2& ab, double lab) {
  const R2 n = TurnedNormal(m, ab);
  const double d1 = lab * lab, d2 = m(n);
  const double dp = cross(ab, n);
  const R2 q1(n.y / dp, -n.x / dp), q2(-ab.y / dp, ab.x / dp);  // rows of P⁻¹
  return {d1 * q1.x * q1.x + d2 * q2.x * q2.x, d1 * q1.x * q1.y + d2 * q2.x * q2.y,
          d1 * q1.y * q1.y + d2 * q2.y * q2.y};
}

}  // namespace

// No side of the mesh may be cut into more than maxsubdiv edges by the metric of either end.
void Triangles::MaxSubDivision(double maxsubdiv) {
  if (verbosity > 1) std::cout << " -- Limit the subdivision of a edges in the new mesh by " << maxsubdiv << std::endl;
  const double max2 = maxsubdiv * maxsubdiv;
  double largest = 0;
  int32_t changes = 0;
  for (int32_t it = 0; it < nbt; ++it) {
    const Triangle& t = triangles[it];
    for (int j = 0; j < 3; ++j) {
      const Triangle* u = t.adj[j];
      if ((u && Number(u) < it) || (!t.link && (!u || !u->link))) continue;
      Vertex* a = t.v[VerticesOfTriangularEdge[j][0]];
      Vertex* b = t.v[VerticesOfTriangularEdge[j][1]];
      if (!a || !b) continue;
      const R2 ab = b->r - a->r;
      for (Vertex* v : {a, b}) {
        const double l2 = v->m(ab);
        largest = std::max(largest, l2);
        if (l2 > max2) {
          v->m = ShortenAlong(v->m, ab, maxsubdiv);
          ++changes;
        }
      }
    }
  }
  if (verbosity >= 4)
    std::cout << "    Nb of metric change = " << changes << " Max  of the subdivision of a edges before change  = "
              << std::sqrt(largest) << std::endl;
}

}  // namespace zent
