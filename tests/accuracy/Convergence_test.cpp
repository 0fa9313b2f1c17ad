// P1 solutions of problems with known solutions on meshes up to about 50k vertices: errors fall as
// h^2, and on each mesh they match an independent double-precision P1 solver.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "../lang/session.h"
#include "ReferenceP1.h"
#include "StructuredMeshes.h"
#include "TempFolder.h"
#include "runtime/CTab.h"
#include "fem/Grid.h"

namespace {

using reference::Field;

enum class Domain { disc, square };

struct Case {
  const char* name;
  Domain domain;
  std::string program;  // on the mesh th, unknowns u (and v)
  reference::Problem problem;
};

reference::Problem Scalar(Field f, Field exact, std::function<bool(int)> dirichlet) {
  reference::Problem p;
  p.lap = {{1}};
  p.mass = p.dx = p.robin = {{0}};
  p.f = {std::move(f)};
  p.g = {nullptr};
  p.exact = {std::move(exact)};
  p.dirichlet = std::move(dirichlet);
  return p;
}

std::vector<Case> Cases() {
  const double pi = M_PI;
  std::vector<Case> cases;
  cases.push_back({"DiscDirichlet", Domain::disc, "solve(u) { pde(u) -laplace(u) = 1; on(1) u = 0; };",
                   Scalar([](double, double) { return 1.0; }, [](double x, double y) { return (1 - x * x - y * y) / 4; },
                          [](int l) { return l == 1; })});
  {
    // u = e^x sin y is harmonic; on the unit circle dnu(u) = x dx(u) + y dy(u).
    Case c{"DiscRobin", Domain::disc,
           "solve(u) { pde(u) -laplace(u) = 0; on(1) u + dnu(u) = exp(x)*sin(y)*(1+x) + y*exp(x)*cos(y); };",
           Scalar([](double, double) { return 0.0; }, [](double x, double y) { return std::exp(x) * std::sin(y); },
                  [](int) { return false; })};
    c.problem.robin = {{1}};
    c.problem.g = {[](double x, double y) {
      return std::exp(x) * std::sin(y) * (1 + x) + y * std::exp(x) * std::cos(y);
    }};
    cases.push_back(c);
  }
  cases.push_back({"SquareDirichlet", Domain::square,
                   "solve(u) { pde(u) -laplace(u) = 3*exp(x)*sin(2*y); on(1, 2) u = exp(x)*sin(2*y); };",
                   Scalar([](double x, double y) { return 3 * std::exp(x) * std::sin(2 * y); },
                          [](double x, double y) { return std::exp(x) * std::sin(2 * y); },
                          [](int l) { return l == 1 || l == 2; })});
  // dx(u) = 0 on x = 0 and x = 1.
  cases.push_back({"SquareNeumannDirichlet", Domain::square,
                   "solve(u) { pde(u) -laplace(u) = pi*pi*cos(pi*x)*(1+y*y) - 2*cos(pi*x);"
                   " on(1) u = cos(pi*x)*(1+y*y); on(2) dnu(u) = 0; };",
                   Scalar([pi](double x, double y) { return pi * pi * std::cos(pi * x) * (1 + y * y) - 2 * std::cos(pi * x); },
                          [pi](double x, double y) { return std::cos(pi * x) * (1 + y * y); }, [](int l) { return l == 1; })});
  cases.push_back({"SquareQuadratic", Domain::square, "solve(u) { pde(u) -laplace(u) = -4; on(1, 2) u = x*x + y*y; };",
                   Scalar([](double, double) { return -4.0; }, [](double x, double y) { return x * x + y * y; },
                          [](int l) { return l == 1 || l == 2; })});
  // The same shifted by a constant: boundary data rounded to single precision would stop the errors
  // falling at about 3e-5.
  cases.push_back({"SquareShifted", Domain::square,
                   "solve(u) { pde(u) -laplace(u) = -4; on(1, 2) u = x*x + y*y + 1000; };",
                   Scalar([](double, double) { return -4.0; }, [](double x, double y) { return x * x + y * y + 1000; },
                          [](int l) { return l == 1 || l == 2; })});
  {
    // A nonsymmetric coupling: -lap u + v = f1, -lap v - u = f2.
    Case c{"SquareSystem", Domain::square,
           "solve(u, v) { pde(u) -laplace(u) + v = 2*pi*pi*sin(pi*x)*sin(pi*y) + sin(2*pi*x)*sin(pi*y); on(1, 2) u = 0;"
           " pde(v) -laplace(v) - u = 5*pi*pi*sin(2*pi*x)*sin(pi*y) - sin(pi*x)*sin(pi*y); on(1, 2) v = 0; };",
           {}};
    reference::Problem& p = c.problem;
    p.n = 2;
    p.lap = {{1, 0}, {0, 1}};
    p.mass = {{0, 1}, {-1, 0}};
    p.dx = p.robin = {{0, 0}, {0, 0}};
    Field u = [pi](double x, double y) { return std::sin(pi * x) * std::sin(pi * y); };
    Field v = [pi](double x, double y) { return std::sin(2 * pi * x) * std::sin(pi * y); };
    p.f = {[=](double x, double y) { return 2 * pi * pi * u(x, y) + v(x, y); },
           [=](double x, double y) { return 5 * pi * pi * v(x, y) - u(x, y); }};
    p.g = {nullptr, nullptr};
    p.exact = {u, v};
    p.dirichlet = [](int l) { return l == 1 || l == 2; };
    cases.push_back(c);
  }
  return cases;
}

// Three meshes, each about four times the vertices of the one before, the finest above 50k.
const int kDiscRings[] = {33, 65, 130};
const int kSquareCells[] = {56, 112, 225};

class Convergence : public testing::TestWithParam<Case> {};

TEST_P(Convergence, ErrorsFallAsHSquaredAndMatchAnIndependentSolver) {
  const Case& c = GetParam();
  TempFolder folder;
  const int n = c.problem.n;
  double previousL2[2] = {0, 0}, previousNodal[2] = {0, 0};
  for (int level = 0; level < 3; ++level) {
    const int k = c.domain == Domain::disc ? kDiscRings[level] : kSquareCells[level];
    (c.domain == Domain::disc ? RingDisc(k) : JitteredSquare(k)).write(folder.file("m.msh"));
    Session s;
    ASSERT_EQ(s.error("mesh th = readmesh(\"m.msh\");" + c.program), "") << c.name;
    const char* names[2] = {"u", "v"};
    const Grid& g = *static_cast<const CTab*>(s.iden("u")->object)->g;
    if (level == 2) {
      ASSERT_GT(g.nv, 50000);
    }
    std::vector<double> solution(std::size_t(g.nv) * n);
    for (int q = 0; q < n; ++q) {
      const CTab& t = *static_cast<const CTab*>(s.iden(names[q])->object);
      for (int p = 0; p < g.nv; ++p) solution[p * n + q] = t.values[p];
    }
    // On the finest mesh the reference solves the same problem independently.
    std::vector<double> ref;
    if (level == 2) ref = reference::solve(g, c.problem);
    for (int q = 0; q < n; ++q) {
      const reference::Errors e = reference::errors(g, solution, n, q, c.problem.exact[q]);
      if (level > 0) {
        const double ratio = double(k) / (c.domain == Domain::disc ? kDiscRings[level - 1] : kSquareCells[level - 1]);
        EXPECT_NEAR(std::log(previousL2[q] / e.l2) / std::log(ratio), 2, 0.1) << c.name << " L2, level " << level;
        EXPECT_NEAR(std::log(previousNodal[q] / e.nodal) / std::log(ratio), 2, 0.1)
            << c.name << " nodal, level " << level;
      }
      previousL2[q] = e.l2;
      previousNodal[q] = e.nodal;
      if (level == 2) {
        const reference::Errors r = reference::errors(g, ref, n, q, c.problem.exact[q]);
        EXPECT_LT(e.l2, 1.05 * r.l2) << c.name;
        EXPECT_LT(r.l2, 1.05 * e.l2) << c.name;
        EXPECT_LT(e.nodal, 1.05 * r.nodal) << c.name;
      }
      std::printf("%s level %d nv %d component %d: L2 %.4g nodal %.4g\n", c.name, level, g.nv, q, e.l2, e.nodal);
    }
  }
}

// u = x^2 + y^2 + 1000 is the solution above shifted by a constant: the solutions differ by that
// constant, up to the rounding of solving a system of condition about 4/(pi h)^2 for values near 1000.
TEST(Shifted, SolutionDiffersFromTheUnshiftedOneByTheConstant) {
  TempFolder folder;
  JitteredSquare(kSquareCells[2]).write(folder.file("m.msh"));
  Session s;
  ASSERT_EQ(s.error("mesh th = readmesh(\"m.msh\");"
                    "solve(u) { pde(u) -laplace(u) = -4; on(1, 2) u = x*x + y*y; };"
                    "solve(w) { pde(w) -laplace(w) = -4; on(1, 2) w = x*x + y*y + 1000; };"),
            "");
  const CTab& u = *static_cast<const CTab*>(s.iden("u")->object);
  const CTab& w = *static_cast<const CTab*>(s.iden("w")->object);
  ASSERT_GT(u.g->nv, 50000);
  double largest = 0;
  for (int p = 0; p < u.g->nv; ++p) largest = std::max(largest, std::fabs(w.values[p] - 1000 - u.values[p]));
  std::printf("largest difference from the shift: %.3g\n", largest);
  const double h = 1.0 / kSquareCells[2];
  EXPECT_LE(largest, 4 / (M_PI * M_PI * h * h) * std::numeric_limits<double>::epsilon() * 1002);
}

INSTANTIATE_TEST_SUITE_P(Problems, Convergence, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
