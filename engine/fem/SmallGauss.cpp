/*
 * Prints the replaced-subpivot notice, one line per call with a fixed 1e-20.
 */
#include "fem/SmallGauss.h"

#include <cstdio>

void reportSmallGaussSubpivot() { std::printf("small Gauss subpivot%g\n", 1e-20); }
