#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GridFixtures.h"
#include "fem/LinearSystem.h"
#include "fem/SystemAssembly.h"

namespace {

// Terms given as functions of the point: the right-hand side and, for every unknown, u and laplace(u).
class Terms : public CoefficientSource {
public:
  std::function<double(double, double)> rhs = [](double, double) { return 0.0; };
  double self = 0, laplace = 0;

  void moveTo(const SamplePoint& p) override { at_ = p; }
  double value(int, Term::Op op) const override {
    if (op == Term::rhs) return rhs(at_.x, at_.y);
    if (op == Term::self) return self;
    if (op == Term::laplace) return laplace;
    return 0;
  }

private:
  SamplePoint at_;
};

}  // namespace

// The P2 mass matrix of one triangle of area A, by hand: A/30 on the vertex diagonal, -A/180 between
// vertices, -A/45 between a vertex and the opposite midpoint, 0 with the other midpoints, 8A/45 on
// the midpoint diagonal, 4A/45 between midpoints; int phi is 0 for a vertex and A/3 for a midpoint.
TEST(SystemAssembly, P2MassMatrixOfATriangleIsTheHandOne) {
  auto g = MakeGrid({{0, 0}, {2, 0}, {0.5, 1.5}}, {1, 1, 1}, {{0, 1, 2}});
  g->prepare(0);
  const double A = g->t[0].area;
  SystemAssembly s({Space(*g, Element::p2())}, true);
  Terms mass;
  mass.self = 1;
  mass.rhs = [](double, double) { return 1.0; };
  s.addEquation(0, mass);
  s.finish();
  const LocalDofs d = s.space(0).dofs(0);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double expected;
      if (i < 3 && j < 3)
        expected = i == j ? A / 30 : -A / 180;
      else if (i >= 3 && j >= 3)
        expected = i == j ? 8 * A / 45 : 4 * A / 45;
      else
        expected = (i < 3 ? i == j - 3 : j == i - 3) ? -A / 45 : 0;
      EXPECT_NEAR((*s.matrix)(d[i], d[j]), expected, 1e-14) << i << " " << j;
    }
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(s.rhs[d[i]], i < 3 ? 0 : A / 3, 1e-14) << i;
}

// A symmetric operator in P2 gives a matrix symmetric to the last bit, so that it goes to Cholesky.
TEST(SystemAssembly, SymmetricOperatorGivesAnExactlySymmetricMatrix) {
  auto g = GridOf(KernelMesh(LatticePoints(5)));
  g->prepare(1);
  for (double self : {0.0, 2.5}) {
    SystemAssembly s({Space(*g, Element::p2())}, true);
    Terms t;
    t.laplace = -1.3;
    t.self = self;
    s.addEquation(0, t);
    EXPECT_TRUE(isSymmetric(*s.matrix)) << self;
  }
}
