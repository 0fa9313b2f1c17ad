#pragma once

// Lines the solve statements write after a factorisation and after each solution.

// "\t\t pivot=" and the smallest pivot size (solve).
void tracePivot(double pivot);
// "\t\t pivot= " and the smallest pivot size (varsolve).
void traceVarsolvePivot(double pivot);

// "\t\t iterations=" and the count, " residual=" and the final relative residual (an iterative solve).
void traceIterations(int iterations, double residual);

// For every component q of x (n vertices, component q of vertex p at x[p*components + q]):
// "\t min= ", its smallest value over the vertices, "\t max= ", its largest.
void traceMinMax(const double* x, int n, int components);
