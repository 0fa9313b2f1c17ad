/*
 * Limits how stretched the metric at each vertex may be, by adjusting its eigenvalues and
 * rebuilding it.
 */
#include <iostream>

#include "mesh/AdaptMetric.h"
#include "mesh/Mesh2.h"

namespace zent {

void Triangles::BoundAnisotropy(double anisomax) {
  if (verbosity > 1) std::cout << " -- BoundAnisotropy by  " << anisomax << std::endl;
  // Eigenvalues go as the inverse square of a length, so an anisomax of 10 gives 0.01.
  const double c = 1 / (anisomax * anisomax);
  EigenExtremes input, output;
  for (int32_t i = 0; i < nbv; ++i) {
    MetricEigen e(vertices[i].m);
    input.add(e.lambda1, e.lambda2);
    LimitAnisotropy(e.lambda1, e.lambda2, c);
    output.add(e.lambda1, e.lambda2);
    vertices[i].m = e.metric();
  }
  if (verbosity >= 3) {
    input.print("     input :  ");
    output.print("     output:  ");
  }
}

}  // namespace zent
