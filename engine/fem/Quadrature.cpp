#include "fem/Quadrature.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "core/clerror.h"

namespace {

// The n-point Gauss–Jacobi rule for the weight (1 - u)^alpha on [0, 1], alpha 0 (Gauss–Legendre) or 1.
struct GaussJacobi {
  std::vector<double> nodes, weights;
};

// P_n^(alpha, 0)(t) and its derivative on [-1, 1], by the three-term recurrence.
std::pair<double, double> jacobi(int n, double alpha, double t) {
  double previous = 1, p = ((alpha + 2) * t + alpha) / 2;
  if (n == 0) return {1, 0};
  for (int k = 2; k <= n; ++k) {
    const double s = 2 * k + alpha;
    const double next =
        ((s - 1) * ((s - 2) * s * t + alpha * alpha) * p - 2 * (k + alpha - 1) * (k - 1) * s * previous) /
        (2 * k * (k + alpha) * (s - 2));
    previous = p;
    p = next;
  }
  const double s = 2 * n + alpha;
  return {p, (n * (alpha - s * t) * p + 2 * (n + alpha) * n * previous) / (s * (1 - t * t))};
}

GaussJacobi gaussJacobi(int n, int alpha) {
  std::vector<double> roots;
  for (int k = 1; k <= n; ++k) {
    // Newton from the asymptotic place of the k-th root, the roots found so far divided out.
    double t = std::cos(std::numbers::pi * (k - 0.25 + alpha / 2.0) / (n + (alpha + 1) / 2.0));
    for (int iteration = 0; iteration < 100; ++iteration) {
      const auto [p, dp] = jacobi(n, alpha, t);
      double found = 0;
      for (const double r : roots) found += 1 / (t - r);
      const double step = p / (dp - p * found);
      t -= step;
      if (std::fabs(step) <= 1e-17 * std::max(1.0, std::fabs(t))) break;
    }
    roots.push_back(t);
  }
  std::sort(roots.begin(), roots.end());
  GaussJacobi g;
  // w = 2^(alpha+1) / ((1 - t²) P'(t)²) on [-1, 1]; the map to [0, 1] divides it by 2^(alpha+1).
  for (const double t : roots) {
    const double dp = jacobi(n, alpha, t).second;
    g.nodes.push_back((1 + t) / 2);
    g.weights.push_back(1 / ((1 - t * t) * dp * dp));
  }
  return g;
}

// The collapsed product rule with n² points, exact to degree 2n - 1: u = λ1 with the weight 1 - u of
// the collapse, v along the collapsed direction, λ2 = (1 - u) v.
TriangleRule collapsedGauss(int n) {
  const GaussJacobi across = gaussJacobi(n, 1), along = gaussJacobi(n, 0);
  TriangleRule rule;
  rule.degree = 2 * n - 1;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double u = across.nodes[i], v = along.nodes[j];
      rule.points.push_back({{(1 - u) * (1 - v), u, (1 - u) * v}, 2 * across.weights[i] * along.weights[j]});
    }
  return rule;
}

// The points with barycentric coordinates (a, a, 1 - 2a) in the three rotations.
void addOrbit(TriangleRule& rule, double a, double weight) {
  const double b = 1 - 2 * a;
  rule.points.push_back({{a, a, b}, weight});
  rule.points.push_back({{b, a, a}, weight});
  rule.points.push_back({{a, b, a}, weight});
}

// Radon's seven-point rule, exact to degree 5: the centroid and two orbits, in closed form.
TriangleRule radon() {
  const double r = std::sqrt(15.0);
  TriangleRule rule;
  rule.degree = 5;
  rule.points.push_back({{1.0 / 3, 1.0 / 3, 1.0 / 3}, 9.0 / 40});
  addOrbit(rule, (6 - r) / 21, (155 - r) / 1200);
  addOrbit(rule, (6 + r) / 21, (155 + r) / 1200);
  return rule;
}

TriangleRule oneOf(int degree, std::vector<TrianglePoint> points, bool equal) {
  TriangleRule rule;
  rule.degree = degree;
  rule.points = std::move(points);
  rule.equalWeights = equal;
  return rule;
}

// Rules by degree, index d for degree d (index 0 unused).
using TriangleTable = std::array<TriangleRule, TriangleRule::maxDegree + 1>;

TriangleTable triangleTable() {
  TriangleTable table;
  table[1] = oneOf(1, {{{1.0 / 3, 1.0 / 3, 1.0 / 3}, 1.0}}, true);
  table[2] = oneOf(2, {{{0.5, 0.5, 0}, 1.0 / 3}, {{0, 0.5, 0.5}, 1.0 / 3}, {{0.5, 0, 0.5}, 1.0 / 3}}, true);
  table[3] = collapsedGauss(2);
  table[4] = table[5] = radon();
  for (int d = 6; d <= TriangleRule::maxDegree; ++d) table[d] = collapsedGauss(d / 2 + 1);
  return table;
}

SegmentRule gaussLegendre(int n) {
  const GaussJacobi g = gaussJacobi(n, 0);
  SegmentRule rule;
  rule.degree = 2 * n - 1;
  for (int i = 0; i < n; ++i) rule.points.push_back({{1 - g.nodes[i], g.nodes[i]}, g.weights[i]});
  return rule;
}

using SegmentTable = std::array<SegmentRule, SegmentRule::maxDegree + 1>;

SegmentTable segmentTable() {
  SegmentTable table;
  table[1] = SegmentRule{1, {{{0.5, 0.5}, 1.0}}};
  const double h = 0.5 / std::sqrt(3.0);
  table[2] = table[3] = SegmentRule{3, {{{0.5 + h, 0.5 - h}, 0.5}, {{0.5 - h, 0.5 + h}, 0.5}}};
  for (int d = 4; d <= SegmentRule::maxDegree; ++d) table[d] = gaussLegendre(d / 2 + 1);
  return table;
}

void checkDegree(int degree, int max) {
  if (degree < 1 || degree > max)
    throw ErrorExec(Chaine(" There is no quadrature rule of this degree: the degrees are 1 to ") +
                    Chaine(std::to_string(max).c_str()));
}

}  // namespace

const TriangleRule& TriangleRule::ofDegree(int degree) {
  checkDegree(degree, maxDegree);
  static const TriangleTable table = triangleTable();
  return table[degree];
}

const TriangleRule& TriangleRule::centroid() { return ofDegree(1); }

const TriangleRule& TriangleRule::sideMidpoints() { return ofDegree(2); }

const SegmentRule& SegmentRule::ofDegree(int degree) {
  checkDegree(degree, maxDegree);
  static const SegmentTable table = segmentTable();
  return table[degree];
}

const SegmentRule& SegmentRule::midpoint() { return ofDegree(1); }

const SegmentRule& SegmentRule::twoPointGauss() { return ofDegree(2); }
