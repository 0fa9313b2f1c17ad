#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../lang/session.h"
#include "../support/TempFolder.h"
#include "fem/Grid.h"
#include "runtime/CTab.h"
#include "runtime/GridPicture.h"
#include "runtime/meshexpr.h"

namespace {

// The unit square's four sides, labelled 1 (bottom) to 4 (left), counter-clockwise.
const char* const kSquare =
    "border a(t=0,1){x=t;y=0;label=1;} border b(t=0,1){x=1;y=t;label=2;}"
    "border c(t=0,1){x=1-t;y=1;label=3;} border d(t=0,1){x=0;y=1-t;label=4;}";

// A quadratic that a P2 array holds exactly, in the language and in C++.
const char* const kQuadratic = "x*x + 3*x*y - 2*y*y + x - 1";
double Quadratic(double x, double y) { return x * x + 3 * x * y - 2 * y * y + x - 1; }

class P2Statements : public testing::Test {
protected:
  P2Statements() { s.run(std::string(kSquare) + "mesh th = buildmesh(a(6)+b(6)+c(6)+d(6));"); }

  const CTab& array(const char* name) { return *static_cast<const CTab*>(s.iden(name)->object); }
  const Grid& grid(const char* name) { return *meshGrid(s.iden(name)); }

  // The largest |u - f| over the degrees of freedom of u that accept their support point.
  template <class F, class Keep>
  double worstAtDofs(const CTab& u, F f, Keep keep, int& checked) {
    const Space sp = u.space();
    double worst = 0;
    checked = 0;
    for (int d = 0; d < sp.size(); ++d) {
      const std::array<double, 2> p = sp.point(d);
      if (!keep(p[0], p[1])) continue;
      ++checked;
      worst = std::max(worst, std::fabs(u.values[d] - f(p[0], p[1])));
    }
    return worst;
  }

  Session s;
};

// A point is located on the generator's integer grid, to about 1.3e-7 of the mesh's size: a value
// found by location is exact to that times the gradient (below 10 here). A P1 interpolant of the
// quadratic would be 1e-2 off.
constexpr double kLocated = 2.6e-6;

auto everywhere = [](double, double) { return true; };

TEST_F(P2Statements, ConvectCarriesAQuadraticExactlyAlongAConstantVelocity) {
  // Velocity (0.5, -0.25) over 0.2: the foot of P is P - (0.1, -0.05), inside the square for the
  // points with x >= 0.1 and y <= 0.95, where the transported fields are the fields at the foot.
  s.run(std::string("femp2 q = ") + kQuadratic +
        "; femp2 g = 0; femp2 h = 0; convect(th, 0.5, -0.25, 0.2, g, q, h, x - 3*y);");
  auto inside = [](double x, double y) { return x >= 0.1 + 1e-9 && y <= 0.95 - 1e-9; };
  int checked = 0;
  EXPECT_LT(worstAtDofs(array("g"), [](double x, double y) { return Quadratic(x - 0.1, y + 0.05); }, inside, checked),
            1e-12);
  EXPECT_GT(checked, 80);
  EXPECT_LT(worstAtDofs(array("h"), [](double x, double y) { return x - 0.1 - 3 * (y + 0.05); }, inside, checked),
            1e-12);
  // As an expression, with P2 velocity arrays: the value of q at the foot of the point.
  s.run("femp2 vx = 0.5; femp2 vy = -0.25;");
  const double points[][2] = {{0.53, 0.41}, {0.17, 0.9}, {0.95, 0.05}, {0.5, 0.5}};
  s.run("number r = 0;");
  for (const auto& p : points) {
    s.run("x = " + std::to_string(p[0]) + "; y = " + std::to_string(p[1]) + "; r = convect(th, vx, vy, 0.2, q);");
    EXPECT_NEAR(s.value("r"), Quadratic(p[0] - 0.1, p[1] + 0.05), kLocated) << p[0] << " " << p[1];
  }
}

TEST_F(P2Statements, ArraysCarriedToOtherMeshesKeepAQuadratic) {
  s.run(std::string("femp2 q = ") + kQuadratic + ";");
  struct Case {
    const char* program;
    const char* array;
    double (*expected)(double, double);
  };
  const Case cases[] = {
      // onto a finer mesh under the same name, P2 and P1
      {"mesh th = buildmesh(a(9)+b(9)+c(9)+d(9)); femp2 r = q; femp1 p = q;", "r", Quadratic},
      {"", "p", Quadratic},
      {"q = q;", "q", Quadratic},
      // onto a moved mesh, read back through the motion
      {"mesh sh = movemesh(th, x + 1, 2*y); femp2 m = q(x - 1, y/2);", "m",
       [](double x, double y) { return Quadratic(x - 1, y / 2); }},
      // onto a truncated mesh
      {"mesh tt = th(x < 0.5); femp2 cut = q;", "cut", Quadratic},
  };
  for (const Case& c : cases) {
    s.run(c.program);
    int checked = 0;
    EXPECT_LT(worstAtDofs(array(c.array), c.expected, everywhere, checked), kLocated) << c.program;
    EXPECT_GT(checked, 10) << c.program;
  }
}

TEST_F(P2Statements, MovemeshTakesPositionsFromAP2Array) {
  s.run("femp2 shift = 0.1*x*y; mesh m = movemesh(th, x + shift, y);");
  const Grid &g = grid("m"), &o = grid("th");
  ASSERT_EQ(g.nv, o.nv);
  for (int i = 0; i < g.nv; ++i) EXPECT_NEAR(g.v[i].x, o.v[i].x * (1 + 0.1 * o.v[i].y), 1e-14) << i;
}

TEST_F(P2Statements, SaveAndReadCarryValuesOntoTheMovedMesh) {
  // A moved mesh keeps its vertices and triangles, so the files' order is the same on both and the
  // values follow the motion, each to the degree of freedom it had.
  TempFolder folder;
  s.run(std::string("femp2 q = ") + kQuadratic +
        "; mesh sh = movemesh(th, x + 1, 2*y); save(\"q.txt\", th, q); femp2 w = 0; read(\"q.txt\", sh, w);");
  const CTab &q = array("q"), &w = array("w");
  ASSERT_EQ(w.g, &grid("sh"));
  ASSERT_EQ(w.values.size, q.values.size);
  int checked = 0;
  EXPECT_LT(worstAtDofs(w, [](double x, double y) { return Quadratic(x - 1, y / 2); }, everywhere, checked), 5e-6);
  EXPECT_EQ(checked, w.values.size);
}

TEST_F(P2Statements, AdaptmeshFromAP2ArrayUsesItsVertexValues) {
  s.run("femp2 q = exp(-30*((x-0.5)^2 + (y-0.4)^2)); femp1 p = q;"
        "mesh fromP2 = adaptmesh(th, q) err = 0.02; mesh fromP1 = adaptmesh(th, p) err = 0.02;");
  const Grid &a = grid("fromP2"), &b = grid("fromP1");
  ASSERT_EQ(a.nv, b.nv);
  ASSERT_GT(a.nv, grid("th").nv);
  for (int i = 0; i < a.nv; ++i) {
    EXPECT_EQ(a.v[i].x, b.v[i].x) << i;
    EXPECT_EQ(a.v[i].y, b.v[i].y) << i;
  }
}

std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> r;
  for (double v; in >> v;) r.push_back(v);
  return r;
}

// The support points in the documented file order: the vertices, then the side midpoints as the
// triangles first meet their sides, from corner 1 to 2, 2 to 3, 3 to 1.
std::vector<std::array<double, 2>> FileOrder(const Grid& g) {
  std::vector<std::array<double, 2>> r;
  for (int i = 0; i < g.nv; ++i) r.push_back({g.v[i].x, g.v[i].y});
  std::set<std::pair<int, int>> met;
  for (int k = 0; k < g.nt; ++k)
    for (int c = 0; c < 3; ++c) {
      const GridVertex &p = *g.t[k].v[c], &q = *g.t[k].v[(c + 1) % 3];
      const int i = g.number(&p), j = g.number(&q);
      if (met.insert({std::min(i, j), std::max(i, j)}).second) r.push_back({(p.x + q.x) / 2, (p.y + q.y) / 2});
    }
  return r;
}

TEST_F(P2Statements, SaveWritesVerticesThenSidesAndReadTakesThemBack) {
  TempFolder folder;
  s.run(std::string("femp2 q = ") + kQuadratic + "; save(\"q.txt\", q); save(\"x.txt\", x);");
  const Grid& g = grid("th");
  const std::vector<double> file = numbers(folder.read("q.txt"));
  const std::vector<std::array<double, 2>> points = FileOrder(g);
  ASSERT_EQ(points.size(), std::size_t(g.nv + g.ne));
  ASSERT_EQ(file.size(), points.size() + 1);
  EXPECT_EQ(file[0], double(points.size()));
  // Six significant digits.
  for (std::size_t i = 0; i < points.size(); ++i)
    EXPECT_NEAR(file[i + 1], Quadratic(points[i][0], points[i][1]), 5e-6 * std::max(1.0, std::fabs(file[i + 1])))
        << i;
  // An expression without P2 arrays is still written at the vertices.
  EXPECT_EQ(numbers(folder.read("x.txt")).size(), std::size_t(g.nv + 1));

  s.run("femp2 w = 0; read(\"q.txt\", w); save(\"w.txt\", w);");
  int checked = 0;
  EXPECT_LT(worstAtDofs(array("w"), Quadratic, everywhere, checked), 5e-6);
  EXPECT_EQ(folder.read("w.txt"), folder.read("q.txt"));
  EXPECT_EQ(s.error("femp1 v = 0; read(\"q.txt\", v);"), " Wrong dimension");
  EXPECT_EQ(s.error("read(\"x.txt\", w);"),
            " read: a femp2 array on this mesh has " + std::to_string(g.nv + g.ne) +
                " values, one per vertex and one per side");
}

// Twice the signed area of the triangle abc.
double Area2(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

TEST_F(P2Statements, OutlineFileShowsEachTriangleAsFour) {
  TempFolder folder;
  s.run(std::string("femp2 q = ") + kQuadratic + "; save(\"q.gnu\", q);");
  const Grid& g = grid("th");
  std::istringstream in(folder.read("q.gnu"));
  std::vector<std::array<double, 2>> block;
  int blocks = 0;
  double area = 0;
  auto close = [&] {
    if (block.empty()) return;
    ASSERT_EQ(block.size(), 4u);
    EXPECT_EQ(block[0], block[3]);
    const double a = Area2(block[0], block[1], block[2]);
    EXPECT_GT(a, 0);
    area += a / 2;
    ++blocks;
    block.clear();
  };
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      close();
      continue;
    }
    const std::vector<double> v = numbers(line);
    ASSERT_EQ(v.size(), 3u) << line;
    EXPECT_NEAR(v[2], Quadratic(v[0], v[1]), 5e-6 * std::max(1.0, std::fabs(v[2]))) << line;
    block.push_back({v[0], v[1]});
  }
  close();
  EXPECT_EQ(blocks, 4 * g.nt);
  EXPECT_NEAR(area, 1, 1e-5);
}

TEST_F(P2Statements, PicturesCutEachTriangleIntoFourAtItsSideMidpoints) {
  const Grid& g = grid("th");
  const picture::MeshArrays m = quarterArrays(g);
  ASSERT_EQ(m.vertexCount(), g.nv + g.ne);
  ASSERT_EQ(m.triangleCount(), 4 * g.nt);
  const std::vector<std::array<double, 2>> points = FileOrder(g);
  const std::set<std::array<double, 2>> expected(points.begin(), points.end()), drawn = [&] {
    std::set<std::array<double, 2>> r;
    for (int i = 0; i < m.vertexCount(); ++i) r.insert({m.x[i], m.y[i]});
    return r;
  }();
  EXPECT_EQ(drawn, expected) << "the vertices and the side midpoints";
  double area = 0;
  for (int k = 0; k < m.triangleCount(); ++k) {
    auto at = [&](int c) { return std::array<double, 2>{m.x[m.triangles[3 * k + c]], m.y[m.triangles[3 * k + c]]}; };
    const double a = Area2(at(0), at(1), at(2));
    EXPECT_NEAR(a / 2, g.t[k / 4].area / 4, 1e-15) << k;
    area += a / 2;
  }
  EXPECT_NEAR(area, 1, 1e-12);
  // Each boundary side in two halves with its label.
  const picture::MeshArrays whole = gridArrays(g);
  ASSERT_EQ(m.boundaryCount(), 2 * whole.boundaryCount());
  for (int e = 0; e < whole.boundaryCount(); ++e) {
    const int a = whole.boundary[2 * e], b = whole.boundary[2 * e + 1], mid = m.boundary[4 * e + 1];
    EXPECT_EQ(m.boundary[4 * e], a);
    EXPECT_EQ(m.boundary[4 * e + 2], mid);
    EXPECT_EQ(m.boundary[4 * e + 3], b);
    EXPECT_EQ(m.x[mid], (whole.x[a] + whole.x[b]) / 2);
    EXPECT_EQ(m.y[mid], (whole.y[a] + whole.y[b]) / 2);
    EXPECT_EQ(m.boundaryLabels[2 * e], whole.boundaryLabels[e]);
    EXPECT_EQ(m.boundaryLabels[2 * e + 1], whole.boundaryLabels[e]);
  }
}

// "min max" as the extrema traces print them.
std::string Extrema(const std::vector<double>& v) {
  char r[64];
  std::snprintf(r, sizeof r, "%g %g", *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
  return r;
}

TEST_F(P2Statements, PlotExtremaIncludeTheSideMidpoints) {
  // plot takes the values at the vertices and side midpoints, plotp0 at the centroids of the
  // quarters; each differs from what the vertices or the whole triangles alone would give. The
  // paraboloid has its lowest point at the midpoint of an inner side.
  const Grid& g = grid("th");
  int inner = 0;
  while (g.e[inner].boundary()) ++inner;
  const double mx = (g.e[inner].in->x + g.e[inner].out->x) / 2, my = (g.e[inner].in->y + g.e[inner].out->y) / 2;
  auto f = [&](double x, double y) { return 1 + (x - mx) * (x - mx) + (y - my) * (y - my); };
  char text[160];
  std::snprintf(text, sizeof text, "femp2 q = 1 + (x - %.17g)^2 + (y - %.17g)^2; verbosity = 5;", mx, my);
  s.run(text);
  std::vector<double> points, vertices, quarters, centroids;
  for (const auto& p : FileOrder(g)) points.push_back(f(p[0], p[1]));
  vertices.assign(points.begin(), points.begin() + g.nv);
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    const std::array<double, 2> c[3] = {{t.v[0]->x, t.v[0]->y}, {t.v[1]->x, t.v[1]->y}, {t.v[2]->x, t.v[2]->y}};
    auto mid = [&](int i, int j) { return std::array<double, 2>{(c[i][0] + c[j][0]) / 2, (c[i][1] + c[j][1]) / 2}; };
    const std::array<double, 2> m0 = mid(1, 2), m1 = mid(2, 0), m2 = mid(0, 1);
    const std::array<double, 2> pieces[4][3] = {{c[0], m2, m1}, {m2, c[1], m0}, {m1, m0, c[2]}, {m0, m1, m2}};
    for (const auto& q : pieces)
      quarters.push_back(f((q[0][0] + q[1][0] + q[2][0]) / 3, (q[0][1] + q[1][1] + q[2][1]) / 3));
    centroids.push_back(f((c[0][0] + c[1][0] + c[2][0]) / 3, (c[0][1] + c[1][1] + c[2][1]) / 3));
  }
  ASSERT_NE(Extrema(points), Extrema(vertices));
  ASSERT_NE(Extrema(quarters), Extrema(centroids));
  const std::string plot = "local extrema  " + Extrema(points) + " nb triangle outside 0 ";
  EXPECT_NE(s.run("plot(q);").find(plot), std::string::npos) << plot << "\n" << s.output();
  const std::string plotp0 = "local extrema  " + Extrema(quarters) + " nb traingle outside 0 ";
  EXPECT_NE(s.run("plotp0(q);").find(plotp0), std::string::npos) << plotp0 << "\n" << s.output();
}

}  // namespace
