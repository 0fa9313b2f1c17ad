#pragma once
#include "core/vect.h"

class Grid;

// Work arrays of one execution of a solve with n unknowns, all zero at the start. Vertex, edge and
// triangle vectors hold n floats per place (index p*n + q); coefficients n*n per place, the entry of
// equation q and unknown k at k + n*(n*p + q).
struct SolveWork {
  SolveWork(const Grid& g, int n);

  int n;
  A<double> dirichlet;  // per vertex, the Dirichlet value where constrained
  A<unsigned char> constrained;  // per vertex, 1 where a Dirichlet condition applies
  A<double> gbnd1, gbnd2;  // per edge, at the Gauss points nearer in and nearer out
  A<double> fmid;          // per edge, right-hand side at the midpoint
  A<double> cmass, clap;   // per triangle
  A<double> crobin;        // per edge
  A<double> cdx, cdy, caniso, cdxy, cdyx;  // per triangle

  int vec(int place, int q) const { return place * n + q; }
  int coef(int place, int q, int k) const { return k + n * (n * place + q); }
};
