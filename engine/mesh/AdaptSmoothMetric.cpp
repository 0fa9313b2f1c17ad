#include <cmath>
#include <iostream>
#include <vector>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/TurnAroundVertex.h"
#include "core/interrupt.h"

namespace zent {

// Bounds the growth of the mesh size between neighbours: a neighbour at metric distance l of b
// gets a size at most (1 + l·ln raisonmax) times b's, wave after wave until nothing changes.
void Triangles::SmoothMetric(double raisonmax) {
  if (raisonmax < 1.1) return;
  if (verbosity > 1) std::cout << " -- Triangles::SmoothMetric raisonmax = " << raisonmax << " " << nbv << std::endl;
  ReMakeTriangleContainingTheVertex();
  const double q = std::log(raisonmax);
  std::vector<int32_t> list(nbv), next;
  for (int32_t i = 0; i < nbv; ++i) list[i] = i;
  // inNext[p] == iteration + 1 once p is in the next list
  std::vector<int32_t> inNext(nbv, 0);
  int iteration = 0;
  while (iteration < 100 && !list.empty()) {
    ++iteration;
    engine::checkInterrupt();
    next.clear();
    for (const int32_t i : list) {
      Vertex& b = vertices[i];
      AssertFail(!b.hasTriangle(), "t", __FILE__, __LINE__);
      TurnAroundVertex turn{b.t, b.tIndex};
      const Triangle* start = turn.t;
      int32_t steps = 0;
      do {
        AssertFail(steps++ > nbt, "k<2000", __FILE__, __LINE__);
        AssertFail(turn.vertex() != &b, "vertices+i == ta.EdgeVertex(1)", __FILE__, __LINE__);
        if (Vertex* pv = turn.neighbour()) {
          const int32_t j = Number(pv);
          AssertFail(!(j >= 0 && j < nbv), "j>=0 && j < nbv", __FILE__, __LINE__);
          const double l = b.m.length(pv->r - b.r);
          const double f = 1 / ((1 + l * q) * (1 + l * q));
          if (Intersect(pv->m, Metric(b.m.a11 * f, b.m.a21 * f, b.m.a22 * f)) && inNext[j] != iteration) {
            inNext[j] = iteration;
            next.push_back(j);
          }
        }
        AssertFail(!turn.across(), "t->adj[j]", __FILE__, __LINE__);
        turn.step();
      } while (turn.t != start);
    }
    if (verbosity > 5)
      std::cout << "     Iteration " << iteration << " Nb de  vertices with change  " << next.size() << std::endl;
    list.swap(next);
  }
  if (verbosity > 2 && verbosity < 5) std::cout << "    Nb of Loop " << iteration << std::endl;
}

}  // namespace zent
