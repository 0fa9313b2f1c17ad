/*
 * Prints the trace lines of a solve, all of them silent when verbosity is negative. An empty
 * optional also prints nothing, so a caller can pass on what its solver reports without testing
 * which kind of solver it is.
 */
#include "fem/SolveTrace.h"

#include <cstdio>

#include "core/verbosity.h"

void tracePivot(std::optional<double> pivot) {
  if (pivot && verbosity >= 0) std::printf("\t\t pivot=%g\n", *pivot);
}
void traceVarsolvePivot(std::optional<double> pivot) {
  if (pivot && verbosity >= 0) std::printf("\t\t pivot= %g\n", *pivot);
}
void traceIterations(std::optional<IterationReport> report) {
  if (report && verbosity >= 0) std::printf("\t\t iterations=%d residual=%g\n", report->iterations, report->residual);
}
void traceVarsolveIterations(std::optional<IterationReport> report) {
  if (report && verbosity >= 0)
    std::printf("\t\t iterations= %d residual= %g\n", report->iterations, report->residual);
}

// Both extremes start from the value at vertex 0.
void traceMinMax(const double* x, int n, int components) {
  // The test on n protects the read of vertex 0 below.
  if (n < 1 || verbosity < 0) return;
  for (int q = 0; q < components; ++q) {
    double lo = x[q], hi = lo;
    for (int k = 1; k < n; ++k) {
      // With 2 components and n = 3, component 1 is read at x[1], x[3] and x[5].
      const double v = x[k * components + q];
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
    std::printf("\t min= %g\t max= %g\n", lo, hi);
  }
}
