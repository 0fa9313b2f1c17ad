#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MeshSession.h"
#include "fem/Grid.h"

namespace {

using Convect = MeshSession;

constexpr const char* kUnitSquare =
    "border a(t=0,1) { x=t; y=0; };  border b(t=0,1) { x=1; y=t; };"
    "border c(t=1,0) { x=t; y=1; };  border d(t=1,0) { x=0; y=t; };"
    "mesh th = buildmesh(a(10)+b(10)+c(10)+d(10));";

struct Point {
  double x, y;
};

// Start points on the unit square and on the mesh th: a lattice of step 1/40 (its boundary vertices
// among them), every vertex, points on every side, and points 1e-7 to 1e-4 off every side and every
// vertex on either side of it.
std::vector<Point> StartPoints(const Grid& g) {
  std::vector<Point> p;
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40; ++j) p.push_back({i / 40.0, j / 40.0});
  const double offsets[] = {1e-7, -1e-7, 1e-6, -1e-6, 1e-5, -1e-5, 1e-4, -1e-4};
  for (int i = 0; i < g.nv; ++i) {
    p.push_back({g.v[i].x, g.v[i].y});
    for (double d : offsets) {
      p.push_back({g.v[i].x + d, g.v[i].y});
      p.push_back({g.v[i].x + 0.6 * d, g.v[i].y + 0.8 * d});
    }
  }
  for (int k = 0; k < g.ne; ++k) {
    const GridVertex &a = *g.e[k].in, &b = *g.e[k].out;
    const double len = std::hypot(b.x - a.x, b.y - a.y), nx = (a.y - b.y) / len, ny = (b.x - a.x) / len;
    for (double along : {0.5, 0.3, 0.001}) {
      const Point on{a.x + along * (b.x - a.x), a.y + along * (b.y - a.y)};
      p.push_back(on);
      for (double d : offsets) p.push_back({on.x + d * nx, on.y + d * ny});
    }
  }
  return p;
}

// For a constant velocity the foot of the characteristic through P is P - dt (u, v), and P1 holds
// the linear f exactly: where the foot is inside the square, the value is f there. The point is
// located on the mesh generator's integer lattice (2^23 steps across the square), which moves it by
// up to 2e-7, so f, of gradient below 4, may differ by 1e-6.
TEST_F(Convect, ExpressionAtAnyPointIsTheValueAtTheFoot) {
  ASSERT_EQ(s.error(std::string(kUnitSquare) + "femp1 f = 2*x - 3*y + 1; femp1 vx = 0; femp1 vy = 0;"), "");
  const Grid& g = *p1("f").g;
  const std::vector<Point> starts = StartPoints(g);
  const Expr* convected = expression("convect(vx, vy, 0.1, f)");
  struct Velocity {
    double u, v;
  };
  for (const Velocity w : {Velocity{1, 0}, Velocity{0, -1}, Velocity{0.6, -0.8}, Velocity{-0.3, 0.5}}) {
    ASSERT_EQ(s.error("vx = " + std::to_string(w.u) + "; vy = " + std::to_string(w.v) + ";"), "");
    int checked = 0, wrong = 0;
    std::string first;
    for (const Point& p : starts) {
      const double fx = p.x - 0.1 * w.u, fy = p.y - 0.1 * w.v;
      if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1 || fx < 1e-6 || fx > 1 - 1e-6 || fy < 1e-6 || fy > 1 - 1e-6)
        continue;
      s.analyser().SetPoint(0, p.x, p.y, 0, nullptr, -1, -1, -1);
      const double value = convected->eval(), exact = 2 * fx - 3 * fy + 1;
      ++checked;
      if (std::fabs(value - exact) > 1e-6 && !wrong++)
        first = "at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "): " + std::to_string(value) +
                " instead of " + std::to_string(exact);
    }
    EXPECT_GT(checked, 3000);
    EXPECT_EQ(wrong, 0) << "velocity (" << w.u << ", " << w.v << "): " << wrong << " of " << checked
                        << " wrong, first " << first;
  }
}

// f = x carried by (1, 0) over 0.1. Exactly, the foot of (x, y) is (x - 0.1, y) and a path that
// reaches the inflow side x = 0 takes the value there, 0, as the statement form keeps at an inflow
// vertex its own value: the transported f is max(x - 0.1, 0), whose integral over the square is
// int_0.1^1 (x - 0.1) dx = 0.9^2 / 2 = 0.405. The integral takes the values at the midpoints of the
// sides, weight a third of the triangle's area each. At a midpoint m with x_m > 0.1 the value is
// x_m - 0.1; below, the walk stops where the step that would cross x = 0 starts, on the path back
// from m, so the value lies between 0 and x_m. These two bounds, summed with the integral's weights,
// hold the result: the first is the rule applied to max(x - 0.1, 0), off 0.405 only by the kink at
// x = 0.1; the second adds the rule applied to x over the strip x < 0.1, about 0.1^2 / 2.
TEST_F(Convect, ExpressionIntegratedOverTheSquare) {
  ASSERT_EQ(s.error(std::string(kUnitSquare) +
                    "femp1 f = x; femp1 u1 = 1; femp1 v1 = 0; number i = int(th)(convect(u1, v1, 0.1, f));"),
            "");
  const Grid& g = *p1("f").g;
  double low = 0, high = 0;
  for (int k = 0; k < g.nt; ++k)
    for (int j = 0; j < 3; ++j) {
      const double xm = (g.t[k].v[(j + 1) % 3]->x + g.t[k].v[(j + 2) % 3]->x) / 2;
      low += g.t[k].area / 3 * std::max(xm - 0.1, 0.0);
      high += g.t[k].area / 3 * (xm > 0.1 + 1e-9 ? xm - 0.1 : xm);
    }
  EXPECT_NEAR(low, 0.405, 5e-4);
  EXPECT_NEAR(high, 0.405 + 0.005, 5e-4);
  EXPECT_GE(s.value("i"), low - 1e-9);
  EXPECT_LE(s.value("i"), high + 1e-9);
  EXPECT_NEAR(s.value("i"), 0.405, 0.006);
}

}  // namespace
