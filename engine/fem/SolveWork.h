#pragma once
#include "fem/vect.h"

class Grid;

// Work arrays of one execution of a solve with n unknowns, all zero at the start. Vertex, edge and
// triangle vectors hold n floats per place (index p*n + q); coefficients n*n per place, the entry of
// equation q and unknown k at k + n*(n*p + q).
struct SolveWork {
  SolveWork(const Grid& g, int n);

  int n;
  A<float> dirichlet;  // per vertex; 0 means no condition
  A<float> gbnd1, gbnd2;  // per edge, at the Gauss points nearer in and nearer out
  A<float> fmid;          // per edge, right-hand side at the midpoint
  A<float> cmass, clap;   // per triangle
  A<float> crobin;        // per edge
  A<float> cdx, cdy, caniso, cdxy, cdyx;  // per triangle

  int vec(int place, int q) const { return place * n + q; }
  int coef(int place, int q, int k) const { return k + n * (n * place + q); }
};
