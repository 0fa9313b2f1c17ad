#pragma once
#include <span>

#include "core/vect.h"
#include "fem/CoefficientSource.h"

class Grid;

// The coefficients of one execution of a solve with n unknowns, all in P1, sampled at the points the
// P1 assembly integrates with: the right-hand side at the side midpoints of every triangle (a side
// between two triangles gets the mean of their values), the operator coefficients at the centroids,
// Robin terms at the midpoints and two Gauss points of the boundary edges, Dirichlet values at the
// vertices. Vertex, edge and triangle vectors hold n floats per place (index p*n + q); coefficients
// n*n per place, the entry of equation q and unknown k at k + n*(n*p + q).
struct SolveWork {
  SolveWork(const Grid& g, int n);

  // Equation q: its right-hand side and operator coefficients.
  void sampleEquation(const Grid& g, int q, CoefficientSource& c);
  // With a dnu term: the Robin coefficient and boundary right-hand side on the edges with these labels.
  void sampleRobin(const Grid& g, int q, std::span<const int> labels, CoefficientSource& c);
  // The Dirichlet value of unknown q at the vertices with one of these labels.
  void sampleDirichlet(const Grid& g, int q, std::span<const int> labels, CoefficientSource& c);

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

// A boundary condition's coefficient of u, and of dnu(u), must not be 0: refused.
double requireSelf(double self);
double requireFlux(double flux);
