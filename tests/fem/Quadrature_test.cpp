#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/clerror.h"
#include "fem/Quadrature.h"

namespace {

double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

// ∫ x^a y^b over the triangle (0, 0), (1, 0), (0, 1) is a! b! / (a + b + 2)!; divided by its area 1/2.
double triangleMoment(int a, int b) { return 2 * factorial(a) * factorial(b) / factorial(a + b + 2); }

// Relative error of the rule on x^a y^b, x = λ1 and y = λ2 on that triangle.
double triangleError(const TriangleRule& rule, int a, int b) {
  double sum = 0;
  for (const TrianglePoint& p : rule.points) sum += p.weight * std::pow(p.lambda[1], a) * std::pow(p.lambda[2], b);
  return std::fabs(sum - triangleMoment(a, b)) / triangleMoment(a, b);
}

// The largest relative error over the monomials of total degree n.
double worstOfDegree(const TriangleRule& rule, int n) {
  double worst = 0;
  for (int a = 0; a <= n; ++a) worst = std::max(worst, triangleError(rule, a, n - a));
  return worst;
}

// Relative error on (t - 1/2)^k, k even, whose integral over [0, 1] is 1 / (2^k (k + 1)): centred, the
// error of a Gauss rule of high degree stands out of rounding.
double segmentError(const SegmentRule& rule, int k) {
  double sum = 0;
  for (const SegmentPoint& p : rule.points) sum += p.weight * std::pow(p.lambda[1] - 0.5, k);
  const double exact = 1 / (std::pow(2.0, k) * (k + 1));
  return std::fabs(sum - exact) / exact;
}

}  // namespace

TEST(Quadrature, TriangleRulesAreExactToTheirDegreeAndNoFurther) {
  std::set<const TriangleRule*> seen;
  for (int d = 1; d <= TriangleRule::maxDegree; ++d) {
    const TriangleRule& rule = TriangleRule::ofDegree(d);
    SCOPED_TRACE("degree " + std::to_string(d) + ", a rule of degree " + std::to_string(rule.degree));
    EXPECT_GE(rule.degree, d);
    if (!seen.insert(&rule).second) continue;
    double total = 0;
    for (const TrianglePoint& p : rule.points) {
      EXPECT_GT(p.weight, 0);
      total += p.weight;
      for (const double l : p.lambda) {
        EXPECT_GE(l, 0);
        EXPECT_LE(l, 1);
      }
      EXPECT_NEAR(p.lambda[0] + p.lambda[1] + p.lambda[2], 1, 1e-15);
      if (rule.equalWeights) {
        EXPECT_DOUBLE_EQ(p.weight, 1.0 / static_cast<double>(rule.points.size()));
      }
    }
    EXPECT_NEAR(total, 1, 1e-14);
    for (int n = 0; n <= rule.degree; ++n) EXPECT_LT(worstOfDegree(rule, n), 1e-12) << "monomials of degree " << n;
    EXPECT_GT(worstOfDegree(rule, rule.degree + 1), 1e-9);
  }
}

TEST(Quadrature, OnlyTheSideMidpointsLieOnTheBoundary) {
  for (int d = 1; d <= TriangleRule::maxDegree; ++d) {
    const TriangleRule& rule = TriangleRule::ofDegree(d);
    if (&rule == &TriangleRule::sideMidpoints()) continue;
    for (const TrianglePoint& p : rule.points)
      for (const double l : p.lambda) EXPECT_GT(l, 0) << "degree " << d;
  }
}

TEST(Quadrature, HighDegreeRulesAreCheaperThanTheirSquare) {
  // The symmetric rules up to degree 10 need fewer points than the collapsed products (16, 25, 25, 36).
  const std::pair<int, std::size_t> most[] = {{5, 7}, {6, 12}, {8, 16}, {9, 19}, {10, 25}};
  for (auto [d, n] : most) EXPECT_LE(TriangleRule::ofDegree(d).points.size(), n) << d;
}

TEST(Quadrature, FixedRulesAreThoseOfSolveAndInt) {
  // Coefficients at the centroid; right-hand sides and int at the middle of side (k, k+1), k = 0, 1, 2.
  const TriangleRule& c = TriangleRule::centroid();
  ASSERT_EQ(c.points.size(), 1u);
  EXPECT_EQ(c.degree, 1);
  for (const double l : c.points[0].lambda) EXPECT_EQ(l, 1.0 / 3);
  const TriangleRule& m = TriangleRule::sideMidpoints();
  ASSERT_EQ(m.points.size(), 3u);
  EXPECT_EQ(m.degree, 2);
  EXPECT_TRUE(m.equalWeights);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(m.points[k].lambda[k], 0.5);
    EXPECT_EQ(m.points[k].lambda[(k + 1) % 3], 0.5);
    EXPECT_EQ(m.points[k].lambda[(k + 2) % 3], 0.0);
  }
  EXPECT_EQ(&TriangleRule::ofDegree(1), &c);
  EXPECT_EQ(&TriangleRule::ofDegree(2), &m);
  const SegmentRule& g = SegmentRule::twoPointGauss();
  ASSERT_EQ(g.points.size(), 2u);
  const double h = 0.5 / std::sqrt(3.0);
  EXPECT_EQ(g.points[0].lambda[0], 0.5 + h);
  EXPECT_EQ(g.points[0].lambda[1], 0.5 - h);
  EXPECT_EQ(g.points[1].lambda[0], 0.5 - h);
  EXPECT_EQ(g.points[1].lambda[1], 0.5 + h);
  EXPECT_EQ(SegmentRule::midpoint().points.size(), 1u);
}

TEST(Quadrature, SegmentRulesAreExactToTheirDegreeAndNoFurther) {
  for (int d = 1; d <= SegmentRule::maxDegree; ++d) {
    const SegmentRule& rule = SegmentRule::ofDegree(d);
    SCOPED_TRACE("degree " + std::to_string(d));
    EXPECT_GE(rule.degree, d);
    EXPECT_EQ(rule.points.size(), static_cast<std::size_t>((rule.degree + 1) / 2));
    double total = 0;
    for (const SegmentPoint& p : rule.points) {
      EXPECT_GT(p.weight, 0);
      EXPECT_GT(p.lambda[0], 0);
      EXPECT_GT(p.lambda[1], 0);
      EXPECT_NEAR(p.lambda[0] + p.lambda[1], 1, 1e-15);
      total += p.weight;
    }
    EXPECT_NEAR(total, 1, 1e-14);
    for (int k = 0; k <= rule.degree; k += 2) EXPECT_LT(segmentError(rule, k), 1e-12) << "(t - 1/2)^" << k;
    EXPECT_GT(segmentError(rule, rule.degree + 1), 1e-6);
  }
}

TEST(Quadrature, IntegrateScalesByTheArea) {
  // On the triangle (0, 0), (2, 0), (0, 2) of area 2, x = 2λ1 and y = 2λ2: ∫ x² y = ∫₀² x² (2 - x)² / 2 dx
  // = 8/15.
  for (const int d : {3, 4, 8}) {
    const double value = TriangleRule::ofDegree(d).integrate(
        2.0, [](const TrianglePoint& p) { return 8 * p.lambda[1] * p.lambda[1] * p.lambda[2]; });
    EXPECT_NEAR(value, 8.0 / 15, 1e-15) << d;
  }
  const double midpoint = TriangleRule::sideMidpoints().integrate(2.0, [](const TrianglePoint& p) {
    return 4 * p.lambda[1] * p.lambda[1];
  });
  EXPECT_NEAR(midpoint, 4.0 / 3, 1e-15);  // ∫₀² x² (2 - x) dx
}

TEST(Quadrature, DegreesOutsideTheTablesAreRefused) {
  for (const int d : {0, -1, TriangleRule::maxDegree + 1}) {
    EXPECT_THROW(TriangleRule::ofDegree(d), ErrorExec) << d;
    EXPECT_THROW(SegmentRule::ofDegree(d), ErrorExec) << d;
  }
}
