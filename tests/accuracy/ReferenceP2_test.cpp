// The independent P2 and Taylor–Hood solver against exact solutions: it must converge at the rates
// of the theory before the engine is measured against it.
#include <gtest/gtest.h>

#include <cstdio>

#include "P2Problems.h"
#include "StructuredMeshes.h"

namespace {

using namespace p2problems;

// One set of boundary conditions to run; name must be unique and made of letters, digits or
// underscores, since it also becomes the suffix of the test's name.
struct ScalarCase {
  const char* name;
  Sides sides;
};

class ReferenceP2Poisson : public testing::TestWithParam<ScalarCase> {};

TEST_P(ReferenceP2Poisson, ConvergesAtTheRatesOfP2) {
  const ScalarCase& c = GetParam();
  // Each mesh doubles the cells per side of the one before, so a rate can be read from successive
  // errors; [0] picks the problem's only unknown.
  expectP2Rates(std::string("reference ") + c.name, {8, 16, 32, 64}, [&](int cells) {
    const TextMesh m = JitteredSquare(cells);
    return referenceP2::errors(m, 2, referenceP2::solve(m, smoothPoisson(c.sides))[0], Smooth::u, Smooth::ux, Smooth::uy);
  });
}

INSTANTIATE_TEST_SUITE_P(Sides, ReferenceP2Poisson,
                         testing::Values(ScalarCase{"Dirichlet", Sides::dirichlet}, ScalarCase{"Mixed", Sides::mixed},
                                         ScalarCase{"Robin", Sides::robin}),
                         [](const testing::TestParamInfo<ScalarCase>& i) { return std::string(i.param.name); });

TEST(ReferenceP2, ConvergesOnThePolygonalDisc) {
  // Harmonic: the second derivatives in x and y are exp(x) sin(y) and its negative, which cancel.
  const Field exact = [](double x, double y) { return std::exp(x) * std::sin(y); };
  std::vector<double> h, l2;
  for (const int rings : {8, 16, 32, 64}) {
    const TextMesh m = RingDisc(rings);
    const referenceP2::Solution u = referenceP2::solve(m, harmonicDisc());
    l2.push_back(referenceP2::errors(m, 2, u[0], exact).l2);
    h.push_back(1.0 / rings);
  }
  // The L2 error of P2 falls as h^3, so halving h should divide it by about 8.
  EXPECT_NEAR(rate(h, l2), 3, 0.15);
}

TEST(ReferenceP2, TaylorHoodStokesConverges) {
  expectTaylorHoodRates("reference", [](int cells) {
    const TextMesh m = JitteredSquare(cells);
    const referenceP2::Solution s = referenceP2::solve(m, taylorHood());
    // Solutions come back in the order in which the problem numbers its unknowns.
    return stokesErrors(m, s[0], s[1], s[2]);
  });
}

TEST(ReferenceP2, CantileverTipApproachesTheElasticitySolution) {
  const Cantilever beam;
  // Zero means no coarser mesh yet, so the first pass only records its error.
  double previous = 0;
  for (const int across : {2, 4, 8}) {
    const TextMesh m = Beam(beam.L, beam.D, across);
    const referenceP2::Solution s = referenceP2::solve(m, beam.problem());
    const double error = std::fabs(referenceP2::at(m, 2, s[1], beam.L, 0) / beam.tip() - 1);
    std::printf("cantilever %d across: tip %.6g exact %.6g\n", across, referenceP2::at(m, 2, s[1], beam.L, 0),
                beam.tip());
    if (previous > 0) {
      // Each doubling must cut the relative error more than threefold: 0.009 would have to drop
      // below 0.003.
      EXPECT_LT(error, previous / 3) << across;
    }
    previous = error;
  }
  // After the loop, previous holds the error of the finest mesh, 8 across.
  EXPECT_LT(previous, 1e-3);
}

}  // namespace
