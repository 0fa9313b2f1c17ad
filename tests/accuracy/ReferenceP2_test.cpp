// The independent P2 and Taylor–Hood solver against exact solutions: it must converge at the rates
// of the theory before the engine is measured against it.
#include <gtest/gtest.h>

#include <cstdio>

#include "P2Problems.h"
#include "StructuredMeshes.h"

namespace {

using namespace p2problems;

const int kSquareCells[] = {8, 16, 32, 64};

struct ScalarCase {
  const char* name;
  Sides sides;
};

class ReferenceP2Poisson : public testing::TestWithParam<ScalarCase> {};

TEST_P(ReferenceP2Poisson, ConvergesAtTheRatesOfP2) {
  const ScalarCase& c = GetParam();
  std::vector<double> h, l2, h1, nodal;
  for (const int cells : kSquareCells) {
    const TextMesh m = JitteredSquare(cells);
    const referenceP2::Solution u = referenceP2::solve(m, smoothPoisson(c.sides));
    const referenceP2::Errors e = referenceP2::errors(m, 2, u[0], Smooth::u, Smooth::ux, Smooth::uy);
    std::printf("%s cells %d: L2 %.4g H1 %.4g nodal %.4g\n", c.name, cells, e.l2, e.h1, e.nodal);
    h.push_back(1.0 / cells);
    l2.push_back(e.l2);
    h1.push_back(e.h1);
    nodal.push_back(e.nodal);
  }
  EXPECT_NEAR(rate(h, l2), 3, 0.15) << c.name;
  EXPECT_NEAR(rate(h, h1), 2, 0.1) << c.name;
  // O(h^3) at the vertices, approached from below where the boundary is natural (2.76, 2.91, 2.96
  // between consecutive levels): the least-squares slope of four levels within the L2 tolerance.
  EXPECT_GE(rate(h, nodal), 3 - 0.15) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sides, ReferenceP2Poisson,
                         testing::Values(ScalarCase{"Dirichlet", Sides::dirichlet}, ScalarCase{"Mixed", Sides::mixed},
                                         ScalarCase{"Robin", Sides::robin}),
                         [](const testing::TestParamInfo<ScalarCase>& i) { return std::string(i.param.name); });

TEST(ReferenceP2, ConvergesOnThePolygonalDisc) {
  const Field exact = [](double x, double y) { return std::exp(x) * std::sin(y); };
  std::vector<double> h, l2;
  for (const int rings : {8, 16, 32, 64}) {
    const TextMesh m = RingDisc(rings);
    const referenceP2::Solution u = referenceP2::solve(m, harmonicDisc());
    l2.push_back(referenceP2::errors(m, 2, u[0], exact).l2);
    h.push_back(1.0 / rings);
  }
  EXPECT_NEAR(rate(h, l2), 3, 0.15);
}

TEST(ReferenceP2, TaylorHoodStokesConverges) {
  std::vector<double> h, velocity, pressure;
  for (const int cells : {6, 12, 24, 48}) {
    const TextMesh m = JitteredSquare(cells);
    const referenceP2::Solution s = referenceP2::solve(m, taylorHood());
    const double e1 = referenceP2::errors(m, 2, s[0], StokesFlow::u1).l2;
    const double e2 = referenceP2::errors(m, 2, s[1], StokesFlow::u2).l2;
    const double shift = referenceP2::meanDifference(m, 1, s[2], StokesFlow::p);
    const double ep = referenceP2::errors(m, 1, s[2], StokesFlow::p, nullptr, nullptr, shift).l2;
    std::printf("Stokes cells %d: velocity %.4g pressure %.4g\n", cells, std::hypot(e1, e2), ep);
    h.push_back(1.0 / cells);
    velocity.push_back(std::hypot(e1, e2));
    pressure.push_back(ep);
  }
  EXPECT_NEAR(rate(h, velocity), 3, 0.2);
  EXPECT_NEAR(rate(h, pressure), 2, 0.2);
}

TEST(ReferenceP2, CantileverTipApproachesTheElasticitySolution) {
  const Cantilever beam;
  double previous = 0;
  for (const int across : {2, 4, 8}) {
    const TextMesh m = Beam(beam.L, beam.D, across);
    const referenceP2::Solution s = referenceP2::solve(m, beam.problem());
    const double error = std::fabs(referenceP2::at(m, 2, s[1], beam.L, 0) / beam.tip() - 1);
    std::printf("cantilever %d across: tip %.6g exact %.6g\n", across, referenceP2::at(m, 2, s[1], beam.L, 0),
                beam.tip());
    if (previous > 0) {
      EXPECT_LT(error, previous / 3) << across;
    }
    previous = error;
  }
  EXPECT_LT(previous, 1e-3);
}

}  // namespace
