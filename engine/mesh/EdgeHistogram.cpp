/*
 * Prints how edge lengths, measured in the vertex metrics, spread over eleven classes of equal
 * logarithmic width around the ideal length 1. Only sides of triangles with a link count.
 */
#include <cmath>
#include <cstdio>

#include "mesh/Mesh2.h"

namespace zent {

void Triangles::ShowHistogram() const {
  constexpr int kBins = 11;
  const double lmin = std::log(0.5), lmax = std::log(2.0);
  const double delta = 10 / (lmax - lmin);
  int32_t histo[kBins] = {};
  int32_t total = 0;
  for (int32_t it = 0; it < nbt; ++it) {
    const Triangle& t = triangles[it];
    if (!t.link) continue;
    for (int j = 0; j < 3; ++j) {
      const Triangle* u = t.adj[j];
      // A side between two linked triangles is counted from the one earlier in the array.
      if ((u && u->link && u < &t) || (t.side[j] & HiddenSide)) continue;
      const Vertex* a = t.v[VerticesOfTriangularEdge[j][0]];
      const Vertex* b = t.v[VerticesOfTriangularEdge[j][1]];
      if (!a || !b) continue;
      const double l = LengthInterpole(a->m, b->m, b->r - a->r);
      const double x = (std::log(l) - lmin) * delta;
      // Length 1.2 gives x = 6.3, hence class 6. The negated test also sends NaN to class 0, and
      // lengths from 2 up share class 10.
      ++histo[!(x >= 1) ? 0 : x >= 10 ? 10 : int(x)];
      ++total;
    }
  }
  std::printf(" -- Histogram of the unit mesh,  nb of edges%d\n\n", total);
  const char* dashes = "        ------------------- | ---------- | ----------- \n";
  std::printf("        length of edge in   | %% of edge  | Nb of edges \n%s", dashes);
  for (int i = 0; i < kBins; ++i) {
    std::printf("    ");
    if (i == 0)
      std::printf("%10s", " 0 ");
    else
      std::printf("%10g", std::exp(i / delta + lmin));
    std::printf(",");
    if (i == kBins - 1)
      std::printf("%10s", " +infty ");
    else
      std::printf("%10g", std::exp((i + 1) / delta + lmin));
    // Cut, not rounded, to two decimals: 2 of 3 prints 66.66.
    const double percent = total ? int(histo[i] * 10000.0 / total) / 100.0 : 0.0;
    std::printf("   |   %6.4g   |   %d\n", percent, histo[i]);
  }
  std::printf("%s\n", dashes);
  std::fflush(stdout);
}

}  // namespace zent
