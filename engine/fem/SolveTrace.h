#pragma once
#include <optional>

#include "fem/LinearSolver.h"

// Lines the solve statements write after a factorisation and after each solution.

// "\t\t pivot=" and the smallest pivot size (solve), when the solver factorises.
void tracePivot(std::optional<double> pivot);
// "\t\t pivot= " and the smallest pivot size (varsolve), when the solver factorises.
void traceVarsolvePivot(std::optional<double> pivot);
// "\t\t iterations=" and the count, " residual=" and the relative residual (solve), when the solver
// iterates.
void traceIterations(std::optional<IterationReport> report);
// "\t\t iterations= " and the count, " residual= " and the relative residual (varsolve), when the
// solver iterates.
void traceVarsolveIterations(std::optional<IterationReport> report);

// For every component q of x (n vertices, component q of vertex p at x[p*components + q]):
// "\t min= ", its smallest value over the vertices, "\t max= ", its largest.
void traceMinMax(const double* x, int n, int components);
