#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MeshSession.h"
#include "fem/Grid.h"
#include "runtime/hoststate.h"

namespace {

using P2Solve = MeshSession;

// The unit square with k vertices a side.
Grid* UnitSquare(int k) { return LatticeSquare(k, 1.0 / (k - 1)); }

// sqrt of the integral over the grid of (u - exact)^2, from the values of u at the centroids of the
// 100 sub-triangles of each triangle cut in ten along each side.
double L2Error(const CTab& u, const std::function<double(double, double)>& exact) {
  const Grid& g = *u.g;
  constexpr int n = 10;
  double sum = 0;
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    double s = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; i + j < n; ++j)
        for (int up = 0; up < (i + j + 1 < n ? 2 : 1); ++up) {
          const double l0 = up ? (i + 2.0 / 3) / n : (i + 1.0 / 3) / n;
          const double l1 = up ? (j + 2.0 / 3) / n : (j + 1.0 / 3) / n;
          const double l2 = 1 - l0 - l1;
          const double x = l0 * t.v[0]->x + l1 * t.v[1]->x + l2 * t.v[2]->x;
          const double y = l0 * t.v[0]->y + l1 * t.v[1]->y + l2 * t.v[2]->y;
          const double e = u.valueOnTriangle(k, l0, l1, l2) - exact(x, y);
          s += e * e;
        }
    sum += s * t.area / (n * n);
  }
  return std::sqrt(sum);
}

// The rate of the errors of meshes whose sides halve from one to the next, fitted by least squares.
double Rate(const std::vector<double>& errors) {
  const int m = int(errors.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 0; i < m; ++i) {
    const double x = -i * std::log(2.0), y = std::log(errors[i]);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  return (m * sxy - sx * sy) / (m * sxx - sx * sx);
}

double Sines(double x, double y) { return std::sin(M_PI * x) * std::sin(M_PI * y); }

const char* kPoisson = "femp2 u = 0; solve(u) { pde(u) -laplace(u) = 2*pi*pi*sin(pi*x)*sin(pi*y); on(1, 2, 3, 4) u = 0; };";

}  // namespace

TEST_F(P2Solve, PoissonConvergesAtOrderThreeInL2) {
  std::vector<double> quadratic, linear;
  for (int k : {5, 9, 17, 33}) {
    bind("th", UnitSquare(k));
    s.run(kPoisson);
    quadratic.push_back(L2Error(p1("u"), Sines));
    s.run("femp1 w = 0; solve(w) { pde(w) -laplace(w) = 2*pi*pi*sin(pi*x)*sin(pi*y); on(1, 2, 3, 4) w = 0; };");
    linear.push_back(L2Error(p1("w"), Sines));
  }
  EXPECT_NEAR(Rate(quadratic), 3.0, 0.15);
  EXPECT_NEAR(Rate(linear), 2.0, 0.15);
  EXPECT_LT(quadratic.back(), linear.back() / 50);
}

// A quadratic is in the space: the solution is exact at every degree of freedom, and so are its
// value, its derivatives and its integrals anywhere.
TEST_F(P2Solve, QuadraticSolutionIsReproducedToRoundOff) {
  bind("th", UnitSquare(6));
  s.run("femp2 q = 0; solve(q) { pde(q) -laplace(q) + q = x*x + y*y - 4; on(1, 2, 3, 4) q = x*x + y*y; };");
  const CTab& q = p1("q");
  ASSERT_EQ(q.values.size, q.g->nv + q.g->ne);
  const Space space = q.space();
  for (int d = 0; d < space.size(); ++d) {
    const std::array<double, 2> at = space.point(d);
    EXPECT_NEAR(q.values[d], at[0] * at[0] + at[1] * at[1], 1e-12) << d;
  }
  s.run("x = 0.3; y = 0.7; number v = q(0.3, 0.7); number gx = dx(q); number gy = dy(q); "
        "number m = int(th)(q*q); number l = int(th)(dx(q)*dx(q) + dy(q)*dy(q));");
  EXPECT_NEAR(s.value("v"), 0.58, 1e-12);
  EXPECT_NEAR(s.value("gx"), 0.6, 1e-12);
  EXPECT_NEAR(s.value("gy"), 1.4, 1e-12);
  // int of (x^2 + y^2)^2 = 2/5 + 2/9 and of 4x^2 + 4y^2 = 8/3, both exact with the P2 rule.
  EXPECT_NEAR(s.value("m"), 2.0 / 5 + 2.0 / 9, 1e-12);
  EXPECT_NEAR(s.value("l"), 8.0 / 3, 1e-12);
}

// Taylor-Hood: u = curl of x^2(1-x)^2 y^2(1-y)^2, p = x + y - 1, zero on the boundary; the small
// mass term on p fixes its mean to zero (tested with 1, the continuity row gives 1e-8 int(p) = 0).
TEST_F(P2Solve, TaylorHoodStokesVelocityOrderThreePressureAtLeastTwo) {
  const std::string formulas =
      "a0 = x*x*(1-x)*(1-x); a1 = 2*x - 6*x*x + 4*x*x*x; a2 = 2 - 12*x + 12*x*x; a3 = -12 + 24*x;"
      "d0 = y*y*(1-y)*(1-y); d1 = 2*y - 6*y*y + 4*y*y*y; d2 = 2 - 12*y + 12*y*y; d3 = -12 + 24*y; number mean = 1;";
  const std::string program =
      "femp2 u1 = 0; femp2 u2 = 0; femp1 p = 0;"
      "solve(u1, u2, p) {"
      "  pde(u1) -laplace(u1) + dx(p) = 1 - a2*d1 - a0*d3; on(1, 2, 3, 4) u1 = 0;"
      "  pde(u2) -laplace(u2) + dy(p) = 1 + a3*d0 + a1*d2; on(1, 2, 3, 4) u2 = 0;"
      "  pde(p) dx(u1) + dy(u2) + p*1e-8 = 0;"
      "};"
      "mean = int(th)(p);";
  std::vector<double> velocity, pressure;
  s.run(formulas);
  for (int k : {5, 9, 17, 33}) {
    bind("th", UnitSquare(k));
    ASSERT_EQ(s.error(program), "") << k;
    const auto a0 = [](double t) { return t * t * (1 - t) * (1 - t); };
    const auto a1 = [](double t) { return 2 * t - 6 * t * t + 4 * t * t * t; };
    const double e1 = L2Error(p1("u1"), [&](double x, double y) { return a0(x) * a1(y); });
    const double e2 = L2Error(p1("u2"), [&](double x, double y) { return -a1(x) * a0(y); });
    velocity.push_back(std::hypot(e1, e2));
    pressure.push_back(L2Error(p1("p"), [](double x, double y) { return x + y - 1; }));
    EXPECT_LT(std::fabs(s.value("mean")), 1e-9) << k;
  }
  EXPECT_NEAR(Rate(velocity), 3.0, 0.2);
  // The exact pressure is in the P1 space: its error comes from the velocity's, at least order 2.
  EXPECT_GT(Rate(pressure), 1.8);
}

// x^2 + y^2 again, with a Robin condition on the bottom (dnu = -dy there): every integral of the
// discrete problem is exact, so is the solution. A later condition on the same side replaces an
// earlier one, as for P1.
TEST_F(P2Solve, RobinConditionKeepsAQuadraticExact) {
  bind("th", UnitSquare(5));
  for (const char* robin : {"on(1) dnu(q) + q*3 = 3*x*x;", "on(1) dnu(q) + q = 7; on(1) dnu(q) + q*3 = 3*x*x;"}) {
    s.run(std::string("femp2 q = 0; solve(q) { pde(q) -laplace(q) = -4; ") + robin + " on(2, 3, 4) q = x*x + y*y; };");
    const CTab& q = p1("q");
    const Space space = q.space();
    for (int d = 0; d < space.size(); ++d) {
      const std::array<double, 2> at = space.point(d);
      EXPECT_NEAR(q.values[d], at[0] * at[0] + at[1] * at[1], 1e-12) << robin << " " << d;
    }
  }
}

// Kept factors serve a second right-hand side: no new factorisation, the solution scales with it.
TEST_F(P2Solve, KeptMatricesAreReusedForSolveAndVarsolve) {
  bind("th", UnitSquare(5));
  const std::string first = s.run(
      "femp2 u = 0; femp1 p = 0; number c = 1;"
      "solve(u, p) with M(0) { pde(u) -laplace(u) = c*x; on(1, 2, 3, 4) u = 0; pde(p) p - u = 0; };");
  const std::vector<double> once(p1("u").values.cc, p1("u").values.cc + p1("u").values.size);
  const std::string second = s.run(
      "c = 2; solve(u, p) with M(1) { pde(u) -laplace(u) = c*x; on(1, 2, 3, 4) u = 0; pde(p) p - u = 0; };");
  EXPECT_NE(first.find("pivot="), std::string::npos);
  EXPECT_EQ(second.find("pivot="), std::string::npos) << second;
  for (std::size_t i = 0; i < once.size(); ++i) EXPECT_NEAR(p1("u").values[int(i)], 2 * once[i], 1e-12) << i;
  // p is the L2 projection of u onto P1: p - u is orthogonal to 1, x and y.
  s.run("number m0 = int(th)(p - u); number m1 = int(th)((p - u)*x); number m2 = int(th)((p - u)*y);");
  for (const char* m : {"m0", "m1", "m2"}) EXPECT_NEAR(s.value(m), 0, 1e-15) << m;

  const char* form = "varsolve(th, k) A(w, v) with { A = int(th)(dx(w)*dx(v) + dy(w)*dy(v) + w*v) - int(th)(c*v); };";
  s.run("femp2 w = 0; femp2 v = 0; number k = 0; c = 1;");
  EXPECT_NE(s.run(form).find("pivot="), std::string::npos);
  const std::vector<double> built(p1("w").values.cc, p1("w").values.cc + p1("w").values.size);
  s.run("k = 1; c = 3;");
  EXPECT_EQ(s.run(form).find("pivot="), std::string::npos);
  for (std::size_t i = 0; i < built.size(); ++i) EXPECT_NEAR(p1("w").values[int(i)], 3 * built[i], 1e-12) << i;
  // -laplace(w) + w = 1 with natural conditions: w = 1.
  for (double b : built) EXPECT_NEAR(b, 1, 1e-12);
}

TEST_F(P2Solve, VarsolveAndAssembleInP2) {
  bind("th", UnitSquare(9));
  s.run("femp2 u = 0; solve(u) { pde(u) -laplace(u) + u = sin(pi*x)*sin(pi*y); };");
  // The same problem as a variational form with P2 unknown and test function: the same rule, the
  // same matrix and right-hand side.
  s.run("femp2 w = 0; femp2 v = 0; varsolve(th, 0) A(w, v) with {"
        "  A = int(th)(dx(w)*dx(v) + dy(w)*dy(v) + w*v) - int(th)(sin(pi*x)*sin(pi*y)*v); };");
  const CTab& u = p1("u");
  const CTab& w = p1("w");
  ASSERT_EQ(w.values.size, u.values.size);
  double d = 0;
  for (int i = 0; i < u.values.size; ++i) d = std::max(d, std::fabs(u.values[i] - w.values[i]));
  EXPECT_LT(d, 1e-10);
  // assemble of a constant integrand: int phi_p over the mesh for every degree of freedom; P2
  // vertex functions integrate to 0, side functions to a third of the triangles' areas.
  s.run("femp2 h = 0; femp2 r = 0; assemble(th, h) r = int(th)(h);");
  const CTab& r = p1("r");
  const Grid& g = *r.g;
  double total = 0;
  for (int i = 0; i < g.nv; ++i) EXPECT_NEAR(r.values[i], 0, 1e-14) << i;
  for (int i = g.nv; i < r.values.size; ++i) total += r.values[i];
  EXPECT_NEAR(total, 1, 1e-12);
}

TEST_F(P2Solve, MixingSpacesWithoutMeaningIsRefused) {
  bind("th", UnitSquare(4));
  s.run("femp2 a = x; femp1 b = x; femp0 c = x;");
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"assemble(th, a) b = a;", " assemble: the basis function and the result must be arrays of the same kind"},
      {"varsolve(th, 0) M(a, b) with M = int(th)(a*b);",
       " varsolve: an unknown and its test function must be arrays of the same kind"},
  };
  for (const Case& c : cases) EXPECT_EQ(s.error(c.text), c.message) << c.text;
  EXPECT_EQ(s.error("femp1 a = 1;"), " Only arrays can be redefined as same arrays  ");
  EXPECT_EQ(s.error("read(\"nowhere\", th, c);"), " Can't redefine that function");
  // The host's matrix query reads a profile of vertex blocks, which a P2 system does not have.
  engine::captureMatrix = 1;
  EXPECT_EQ(s.error("solve(a) { pde(a) -laplace(a) = 1; on(1) a = 0; };"),
            " getMatrix: the matrix of a system with unknowns outside P1 has no profile layout");
  engine::captureMatrix = 0;
  EXPECT_EQ(s.error("solve(c) { pde(c) c = 1; };"), " Function must be an array-function ");
}
