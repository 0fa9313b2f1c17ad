/*
 * Builds metrics from functions sampled on a square grid and compares the sizes at the vertices
 * with those known from the second derivatives. With error level 1, an eigenvalue λ of the Hessian
 * asks for the size 1/√λ, limited by hmax. The construction tightens the metric already stored at
 * a vertex, so each test first resets the metrics to an isotropic one. Exact sizes are checked
 * away from the boundary, and the bounds on the anisotropy at every vertex.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AdaptFixtures.h"
#include "MeshFixtures.h"

using namespace zent;

namespace {

constexpr double kSide = 20, kHmax = 20;

// Vertices at least three cells away from the boundary of the square grid.
bool Interior(const Vertex& v, double cell) {
  const double m = 3 * cell - 1e-9;
  return v.r.x > m && v.r.y > m && v.r.x < kSide - m && v.r.y < kSide - m;
}

// The metric of s with the error level 1, an absolute error and no anisotropy bound, from the
// isotropic metric of size hmax.
void BuildMetric(Triangles& th, const std::vector<double>& s) {
  // Without this reset the result would also depend on the metric left at the vertex by an earlier
  // step.
  for (int i = 0; i < th.nbv; ++i) th.vertices[i].m = Metric::Isotropic(kHmax);
  th.MetricFromSolutions(s.data(), 1, 1e-3, kHmax, 1, 1e6, 0, 1, false);
}

}  // namespace

TEST(MetricFromSolution, LinearSolutionKeepsTheIsotropicMetricOfSizeHmax) {
  auto th = SquareGrid(20, kSide);
  BuildMetric(*th, Sample(*th, [](const R2& p) { return 3 * p.x - 2 * p.y + 1; }));
  // The second derivatives of a linear function are zero, so hmax alone sets the size: 1/20² =
  // 0.0025 on the diagonal.
  const double l = 1 / (kHmax * kHmax);
  for (int i = 0; i < th->nbv; ++i) {
    const Metric& m = th->vertices[i].m;
    EXPECT_NEAR(m.a11, l, 1e-9 * l);
    EXPECT_NEAR(m.a22, l, 1e-9 * l);
    EXPECT_NEAR(m.a21, 0, 1e-9 * l);
  }
}

TEST(MetricFromSolution, SquareOfXGivesSizesAlongXAndHmaxAlongY) {
  const int n = 40;
  auto th = SquareGrid(n, kSide);
  BuildMetric(*th, Sample(*th, [](const R2& p) { return p.x * p.x; }));
  int interior = 0;
  for (int i = 0; i < th->nbv; ++i) {
    const Vertex& v = th->vertices[i];
    if (!Interior(v, kSide / n)) continue;
    ++interior;
    const Sizes s = SizesOf(v.m);
    // The second derivative along x is 2, hence the size 1/√2 ≈ 0.707. Along y it is 0, so the
    // size stops at hmax = 20. An eigenvector has no preferred sign, so the direction is compared
    // by absolute value.
    EXPECT_NEAR(s.fine, 1 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(s.coarse, kHmax, 1e-6);
    EXPECT_NEAR(std::abs(s.coarseDirection.y), 1, 1e-6);
  }
  // Guards against a filter that lets nothing through: 35 grid lines each way give 1225 vertices.
  EXPECT_GT(interior, 1000);

  // The bound shortens the coarse size and leaves the fine one alone: 20 becomes 10 · 0.707 =
  // 7.07.
  th->BoundAnisotropy(10);
  for (int i = 0; i < th->nbv; ++i) {
    const Sizes s = SizesOf(th->vertices[i].m);
    EXPECT_LE(s.coarse, 10 * s.fine * (1 + 1e-9));
    if (Interior(th->vertices[i], kSide / n)) {
      EXPECT_NEAR(s.fine, 1 / std::sqrt(2.0), 0.01);
      EXPECT_NEAR(s.coarse, 10 * s.fine, 1e-9);
    }
  }
}

TEST(MetricFromSolution, AnisotropyBoundInsideTheConstruction) {
  auto th = SquareGrid(40, kSide);
  const std::vector<double> s = Sample(*th, [](const R2& p) { return p.x * p.x; });
  for (int i = 0; i < th->nbv; ++i) th->vertices[i].m = Metric::Isotropic(kHmax);
  // Unbounded, the ratio would be about 20/0.707 = 28, so the limit of 5 does take effect.
  th->MetricFromSolutions(s.data(), 1, 1e-3, kHmax, 1, 5, 0, 1, false);
  for (int i = 0; i < th->nbv; ++i) {
    const Sizes z = SizesOf(th->vertices[i].m);
    EXPECT_LE(z.coarse, 5 * z.fine * (1 + 1e-9));
  }
}

TEST(MetricFromSolution, RelativeErrorUsesTheCutOffBelowOnePercent) {
  // With the relative error the Hessian of x² is divided by max(|s|, cutoff·max|s|): at x = 1.5,
  // s = 2.25 lies below 1% of max|s| = 400, so the cut-off 0.01 treats it as 4.
  auto th = SquareGrid(40, kSide);
  const std::vector<double> s = Sample(*th, [](const R2& p) { return p.x * p.x; });
  struct Case {
    double cutoff, size;
  };
  // The Hessian eigenvalue 2 is divided by 4 in the first case, giving the size √2 ≈ 1.414. In the
  // second the floor is 4e-4, so s = 2.25 itself divides and the size is about 1.061.
  for (const Case c : {Case{0.01, std::sqrt(4 / 2.0)}, Case{1e-6, std::sqrt(2.25 / 2)}}) {
    SCOPED_TRACE(c.cutoff);
    for (int i = 0; i < th->nbv; ++i) th->vertices[i].m = Metric::Isotropic(kHmax);
    th->MetricFromSolutions(s.data(), 1, 1e-3, kHmax, 1, 1e6, c.cutoff, 1, false);
    int seen = 0;
    for (int i = 0; i < th->nbv; ++i) {
      const Vertex& v = th->vertices[i];
      // With cells of 0.5 this selects the vertices of the third grid line, the first one that
      // Interior accepts.
      if (std::abs(v.r.x - 1.5) > 1e-9 || !Interior(v, 0.5)) continue;
      ++seen;
      EXPECT_NEAR(SizesOf(v.m).fine, c.size, 0.01 * c.size);
    }
    EXPECT_GT(seen, 20);
  }
}

TEST(MetricFromSolution, ConstantSolutionIsSkippedWithATrace) {
  auto th = SquareGrid(4, 1);
  const std::vector<double> s(th->nbv, 7.0);
  for (int i = 0; i < th->nbv; ++i) th->vertices[i].m = Metric::Isotropic(0.5);
  const int saved = verbosity;
  verbosity = 3;
  const auto [out, err] = Captured([&] { th->MetricFromSolutions(s.data(), 1, 1e-3, 0.5, 1, 1e6, 0, 1, false); });
  verbosity = saved;
  EXPECT_NE(out.find(" -- Construction of Metric: Nb of sol. 1 nbt = "), std::string::npos) << out;
  EXPECT_NE(out.find(" Absolute Err\n"), std::string::npos) << out;
  EXPECT_NE(out.find("      Solution 0 is constant. We skip.  Min = 7 Max = 7\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("before bounding"), std::string::npos) << out;
  // Size 0.5 means a11 = 1/0.25 = 4. The comparison is exact because a skipped solution must leave
  // the metric untouched.
  for (int i = 0; i < th->nbv; ++i) EXPECT_EQ(th->vertices[i].m.a11, 4);
}

TEST(MetricFromSolution, TwoSolutionsAreIntersected) {
  // x² refines along x, y² along y: the intersection is fine in both directions.
  auto th = SquareGrid(40, kSide);
  std::vector<double> s(2 * th->nbv);
  for (int i = 0; i < th->nbv; ++i) {
    // The values are interleaved: both solutions of vertex i stand side by side, at 2i and 2i + 1.
    s[2 * i] = th->vertices[i].r.x * th->vertices[i].r.x;
    s[2 * i + 1] = th->vertices[i].r.y * th->vertices[i].r.y;
  }
  for (int i = 0; i < th->nbv; ++i) th->vertices[i].m = Metric::Isotropic(kHmax);
  const int saved = verbosity;
  verbosity = 3;
  const auto [out, err] =
      Captured([&] { th->MetricFromSolutions(s.data(), 2, 1e-3, kHmax, 1, 1e6, 0, 1, false); });
  verbosity = saved;
  for (int i = 0; i < th->nbv; ++i) {
    const Vertex& v = th->vertices[i];
    if (!Interior(v, 0.5)) continue;
    const Sizes z = SizesOf(v.m);
    // The two metrics are about diag(2, 1/400) and diag(1/400, 2); their intersection is diag(2,
    // 2), so both sizes are 0.707.
    EXPECT_NEAR(z.fine, 1 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(z.coarse, 1 / std::sqrt(2.0), 0.01);
  }
  // Solutions are numbered from 0 in the trace, so this is the second one.
  EXPECT_NE(out.find("              Solution 1\n              before bounding :  Hmin = "), std::string::npos)
      << out;
  EXPECT_NE(out.find("              after  bounding :  Hmin = "), std::string::npos);
}
