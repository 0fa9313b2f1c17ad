#pragma once
#include "fem/blocks.h"
#include "fem/vect.h"

// Lines the solve statements write after a factorisation and after each solution.

// "\t\t pivot=" and the smallest pivot size (solve).
void tracePivot(float pivot);
// "\t\t pivot= " and the smallest pivot size (varsolve).
void traceVarsolvePivot(float pivot);

// For every component: "\t min= ", its smallest value over the vertices, "\t max= ", its largest.
void traceMinMax(const A<float>& x);
template <int N>
void traceMinMax(const A<VectN<float, N>>& x);
