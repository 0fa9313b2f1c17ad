#pragma once
#include <cstddef>
#include <vector>

// Quadrature rules on the reference triangle and on the reference segment, in barycentric
// coordinates, with weights normalised to sum to 1: a rule applied on a triangle of area A (a segment
// of length L) is A · Σ w f(point) (L · Σ w f(point)). Every weight is positive and every point lies in
// the closed triangle (segment). The tables are built once and never change.

struct TrianglePoint {
  double lambda[3];
  double weight;
};

class TriangleRule {
public:
  // Highest polynomial degree the rule integrates exactly.
  int degree = 0;
  std::vector<TrianglePoint> points;
  // All weights are 1/n: the values are summed first and the sum scaled once.
  bool equalWeights = false;

  // The rule with the fewest points among those known that is exact for degree (1 to maxDegree; a
  // rule of a higher degree may be returned).
  static const TriangleRule& ofDegree(int degree);
  static constexpr int maxDegree = 20;

  // The one-point rule at the centroid (degree 1): where the coefficients of a solve are taken.
  static const TriangleRule& centroid();
  // The midpoints of the sides (0, 1), (1, 2), (2, 0), in this order, weight 1/3 each (degree 2): the
  // rule of int and of right-hand sides of solve.
  static const TriangleRule& sideMidpoints();

  // Integral over a triangle of area A of f, called with each point in turn.
  template <class F>
  double integrate(double area, F&& f) const {
    double sum = 0;
    if (equalWeights) {
      for (const TrianglePoint& p : points) sum += f(p);
      return sum * area / static_cast<double>(points.size());
    }
    for (const TrianglePoint& p : points) sum += p.weight * f(p);
    return sum * area;
  }
};

struct SegmentPoint {
  double lambda[2];
  double weight;
};

class SegmentRule {
public:
  int degree = 0;
  std::vector<SegmentPoint> points;

  // Gauss–Legendre with the fewest points exact for degree (1 to maxDegree).
  static const SegmentRule& ofDegree(int degree);
  static constexpr int maxDegree = TriangleRule::maxDegree;

  // The midpoint (degree 1): int along edges, Robin coefficients.
  static const SegmentRule& midpoint();
  // The points 1/2 ± 1/(2√3), first the one nearer the first end, weight 1/2 each (degree 3): boundary
  // right-hand sides of solve.
  static const SegmentRule& twoPointGauss();
};
