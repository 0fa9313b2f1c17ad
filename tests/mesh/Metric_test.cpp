/*
 * Checks the algebra of metrics on its own, without a mesh: eigenvalues, interpolation,
 * intersection and lengths along a segment. A metric is a symmetric 2 × 2 matrix in which a size h
 * stands as 1/h², so a larger metric means a smaller size. A shared set of round, stretched and
 * rotated samples runs through the general properties, while closed formulas give the expected
 * values for single cases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/Metric.h"

using namespace zent;

namespace {

// The tolerance is relative to the diagonals of both metrics, so one value suits entries near 1 as
// well as 10^4. A tolerance of 0 asks for identical entries.
void ExpectNear(const Metric& a, const Metric& b, double tol) {
  const double s = std::abs(a.a11) + std::abs(a.a22) + std::abs(b.a11) + std::abs(b.a22);
  EXPECT_NEAR(a.a11, b.a11, tol * s);
  EXPECT_NEAR(a.a21, b.a21, tol * s);
  EXPECT_NEAR(a.a22, b.a22, tol * s);
}

// The arguments are a11, a21, a22. The samples are positive definite, for example 4·2 - 1² = 7 and
// 100·1 - 3² = 91.
const Metric kMetrics[] = {Metric::Isotropic(1), Metric::Isotropic(0.01), Metric(4, 1, 2), Metric(100, -3, 1),
                           MetricEigen(1, 1e4, R2(std::cos(0.3), std::sin(0.3))).metric()};

}  // namespace

TEST(Metric, EigenDecompositionRebuildsTheMetric) {
  for (double h : {1.0, 0.1, 25.0}) {
    const MetricEigen e(Metric::Isotropic(h));
    EXPECT_NEAR(e.lambda1, 1 / (h * h), 1e-12 / (h * h));
    EXPECT_NEAR(e.lambda2, 1 / (h * h), 1e-12 / (h * h));
    // Every direction is an eigenvector of an isotropic metric; the x axis is the one expected.
    EXPECT_EQ(e.v.x, 1);
    EXPECT_EQ(e.v.y, 0);
  }
  for (const Metric& m : kMetrics) {
    const MetricEigen e(m);
    EXPECT_LE(e.lambda1, e.lambda2);
    EXPECT_NEAR((e.v, e.v), 1, 1e-12);
    ExpectNear(e.metric(), m, 1e-9);
    // v is an eigenvector of lambda1
    const R2 mv = m.apply(e.v);
    // The entries of m are of the order of lambda2, and so is the rounding of the product; a
    // tolerance relative to lambda1 would be too strict for the stretched samples.
    EXPECT_NEAR(mv.x, e.lambda1 * e.v.x, 1e-7 * e.lambda2);
    EXPECT_NEAR(mv.y, e.lambda1 * e.v.y, 1e-7 * e.lambda2);
  }
  const MetricEigen zero(Metric(0, 0, 0));
  EXPECT_EQ(zero.lambda1, 0);
  EXPECT_EQ(zero.lambda2, 0);
}

TEST(Metric, InterpolationOfEqualMetricsIsTheMetric) {
  for (const Metric& m : kMetrics)
    for (double a : {0.0, 0.25, 0.5, 1.0}) {
      ExpectNear(Interpolate(a, m, 1 - a, m), m, 1e-9);
      // The weights add up to 1 here too: a = 0.25 gives 0.25 + 0.375 + 0.375.
      ExpectNear(Interpolate(a, m, (1 - a) / 2, m, (1 - a) / 2, m), m, 1e-9);
    }
  // Isotropic sizes are interpolated linearly: h = 0.5·1 + 0.5·3.
  ExpectNear(Interpolate(0.5, Metric::Isotropic(1), 0.5, Metric::Isotropic(3)), Metric::Isotropic(2), 1e-12);
}

TEST(Metric, IntersectionKeepsTheSmallerUnitBall) {
  for (const Metric& m : kMetrics) {
    Metric c = m;
    // The result tells whether c was changed; intersecting a metric with itself must leave it
    // exactly as it was.
    EXPECT_FALSE(Intersect(c, m));
    ExpectNear(c, m, 0);
  }
  Metric c = Metric::Isotropic(1);
  EXPECT_TRUE(Intersect(c, Metric::Isotropic(0.5)));
  ExpectNear(c, Metric::Isotropic(0.5), 1e-12);
  for (const Metric& m1 : kMetrics)
    for (const Metric& m2 : kMetrics) {
      Metric r = m1;
      Intersect(r, m2);
      // Half a turn is enough, since a metric gives v and -v the same value.
      for (double a = 0; a < 3.2; a += 0.1) {
        const R2 v(std::cos(a), std::sin(a));
        const double big = std::max(m1(v), m2(v));
        EXPECT_GE(r(v), big * (1 - 1e-6)) << a;
      }
    }
}

TEST(Metric, IntersectionOfNearlyProportionalMetricsKeepsTheirOrientation) {
  // A rotated, stretched metric and a slightly larger copy: the reduction is degenerate, and the
  // result must be the larger copy, not its projection on the axes.
  const MetricEigen shape(4, 100, R2(std::cos(0.6), std::sin(0.6)));
  const Metric m1 = shape.metric();
  const Metric m2(1.001 * m1.a11, 1.001 * m1.a21, 1.001 * m1.a22);
  Metric r = m1;
  EXPECT_TRUE(Intersect(r, m2));
  // ExpectNear multiplies this by about 208, which leaves a tolerance near 1.4e-5. The entries of
  // m1 and m2 differ by 0.03 or more, so returning m1 would still fail.
  ExpectNear(r, m2, 1e-9 * m2.a22);
}

TEST(Metric, LengthAlongASegment) {
  // Equal metrics: the first sub-segment is accepted at once.
  const Metric m(4, 1, 2);
  const R2 ab(0.3, -0.7);
  EXPECT_NEAR(LengthInterpole(m, m, ab), m.length(ab), 1e-12);
  EXPECT_EQ(LengthInterpole(m, m, R2(0, 0)), 0);
  // On a segment of no length each abscissa fits equally well, and s itself is expected back.
  for (double s : {0.0, 0.3, 1.0}) EXPECT_NEAR(AbscissaInterpole(m, m, R2(0, 0), s), s, 1e-12);
  // Size growing linearly from 0.1 to 1 along a unit segment: length = ∫ dx / h(x).
  const Metric ma = Metric::Isotropic(0.1), mb = Metric::Isotropic(1);
  const R2 e(1, 0);
  const double exact = std::log(10.0) / 0.9;
  EXPECT_NEAR(LengthInterpole(ma, mb, e), exact, 1e-2 * exact);
  // The unit segment measures 10 in the metric of one end and 1 in that of the other, and
  // ln(10)/(1 - 0.1) ≈ 2.558 agrees with the integral. Equal lengths would make this quotient 0/0,
  // so the next line checks that case.
  EXPECT_NEAR(LengthBetween(10, 1), exact, 1e-12);
  EXPECT_EQ(LengthBetween(2, 2), 2);
  EXPECT_EQ(AbscissaInterpole(ma, mb, e, 0), 0);
  EXPECT_EQ(AbscissaInterpole(ma, mb, e, 1), 1);
  // The abscissa of half the length: ∫0^r dx/h = exact/2 with h = 0.1 + 0.9x.
  const double r = (std::exp(0.9 * exact / 2) - 1) * 0.1 / 0.9;
  // Here r = (√10 - 1)/9 ≈ 0.24: half the metric length lies in the first quarter, where the sizes
  // are small.
  EXPECT_NEAR(AbscissaInterpole(ma, mb, e, 0.5), r, 1e-2);
  double last = 0;
  for (double s = 0.05; s < 1; s += 0.05) {
    const double x = AbscissaInterpole(ma, mb, e, s, true);
    // Later shares of the length must lie strictly further along the segment.
    EXPECT_GT(x, last);
    last = x;
  }
}

TEST(Metric, TurnedNormalIsAQuarterTurnOfMv) {
  const Metric m(4, 1, 2);
  const R2 v(1, 2), n = TurnedNormal(m, v), mv = m.apply(v);
  // Here mv = (6, 5), so n must point along (-5, 6). The positive cross product rules out the
  // opposite turn; the length of n is not checked.
  EXPECT_EQ((n, mv), 0);
  EXPECT_GT(cross(mv, n), 0);
}
