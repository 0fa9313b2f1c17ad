#pragma once

// Lines the solve statements write after a factorisation and after each solution.

// "\t\t pivot=" and the smallest pivot size (solve).
void tracePivot(double pivot);
// "\t\t pivot= " and the smallest pivot size (varsolve).
void traceVarsolvePivot(double pivot);

// For every component q of x (n vertices, component q of vertex p at x[p*components + q]):
// "\t min= ", its smallest value over the vertices, "\t max= ", its largest.
void traceMinMax(const double* x, int n, int components);
