/*
 * Prints the small-pivot notice, kept silent when verbosity is negative.
 */
#include "fem/SmallGauss.h"

#include <cstdio>

#include "core/verbosity.h"

void reportSmallGaussSubpivot() {
  if (verbosity >= 0) std::printf("small Gauss subpivot%g\n", 1e-20);
}
