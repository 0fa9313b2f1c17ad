#pragma once
#include <span>

// A quadrature rule on the reference triangle: weights relative to the area, adding up to 1.
struct RulePoint {
  double lambda[3];
  double weight;
};

// The rule the P2 forms and integrals use for polynomials of the given degree (at most 5): the
// three side midpoints up to degree 2, else seven points exact to degree 5.
std::span<const RulePoint> triangleRule(int degree);

// Gauss-Legendre on an edge, as fractions from its first end: three points, exact to degree 5.
struct EdgePoint {
  double s;
  double weight;
};
std::span<const EdgePoint> edgeRule();
