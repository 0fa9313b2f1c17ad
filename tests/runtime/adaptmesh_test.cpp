#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "../lang/session.h"
#include "runtime/CTab.h"
#include "fem/Grid.h"
#include "mesh/Mesh2.h"
#include "core/verbosity.h"

namespace {

constexpr const char* kDisc = "border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(c(60));";
constexpr const char* kSquare =
    "border b(t=0,1){x=t;y=0;}; border r(t=0,1){x=1;y=t;};"
    "border u(t=1,0){x=t;y=1;}; border l(t=1,0){x=0;y=t;};"
    "mesh th = buildmesh(b(6)+r(6)+u(6)+l(6));";

const Grid& gridOf(Session& s, const char* mesh) { return *static_cast<const Grid*>(s.iden(mesh)->object); }

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The numbers of the parameter trace, by name: every "word = number" of it.
std::map<std::string, double> traced(const std::string& out) {
  std::map<std::string, double> v;
  const auto from = out.find("## adapt");
  if (from == std::string::npos) return v;
  const std::string trace = out.substr(from, out.find("\n\n", from) - from);
  for (auto eq = trace.find('='); eq != std::string::npos; eq = trace.find('=', eq + 1)) {
    auto end = trace.find_last_not_of(' ', eq - 1) + 1;
    auto begin = end;
    while (begin > 0 && std::isalpha(static_cast<unsigned char>(trace[begin - 1]))) --begin;
    const char* number = trace.c_str() + eq + 1;
    char* after = nullptr;
    const double x = std::strtod(number, &after);
    if (begin < end && after != number) v[trace.substr(begin, end - begin)] = x;
  }
  return v;
}

TEST(Adaptmesh, ArgumentErrors) {
  std::string many = "x";
  for (int i = 2; i <= 33; ++i) many += ", x+" + std::to_string(i);
  const std::pair<std::string, std::string> cases[] = {
      {"mesh t2 = adaptmesh(th, x) hmin = 0.1, foo = 2;", "Argument inconnu"},
      {"mesh t2 = adaptmesh(th, x) hmin = 0.1, err = 0.2, hmin = 0.2;", "FindArgs: Arg allready set"},
      {"mesh t2 = adaptmesh(th, " + many + ");", " GetExprs Too Much arg"},
      {"mesh t2 = adaptmesh(th, x) hmax = 0.3 err 0.1;", "Unexpected symbol: "},
      {"mesh t2 = adaptmesh(th, x) hmax = 0/0;", " adaptmesh: hmax is not a finite number"},
      {"mesh t2 = adaptmesh(th, x) nbvx = 2e9;", " adaptmesh: nbvx is too large"},
      {"mesh t0 = adaptmesh(t0, x);", " adaptmesh: the mesh t0 has not been built"}  // t0 has no mesh yet,
  };
  for (const auto& [text, message] : cases) {
    Session s;
    s.run(kDisc);
    const std::string e = s.error(text);
    EXPECT_EQ(e.substr(0, message.size()), message) << text;
  }
  Session fresh;
  EXPECT_EQ(fresh.error("mesh t2 = adaptmesh(x);"), " adaptmesh: there is no mesh to work on");
  // 32 solutions are accepted.
  Session s;
  s.run(kSquare);
  std::string most = "x";
  for (int i = 2; i <= 32; ++i) most += ", x*y+" + std::to_string(i);
  EXPECT_EQ(s.error("mesh t2 = adaptmesh(th, " + most + ") verbosity = 1;"), "");
  EXPECT_EQ(traced(s.output())["nbsol"], 32);
}

TEST(Adaptmesh, DefaultsAndLimits) {
  Session s;
  s.run(kDisc);
  const zent::Triangles& bth = *gridOf(s, "th").Th;
  const double L = std::max(bth.pmax.x - bth.pmin.x, bth.pmax.y - bth.pmin.y);
  const double hmin = 2 / bth.coefIcoor, hmax = 0.3 * L;
  const std::map<std::string, double> defaults = {
      {"nbsol", 1},    {"nbsx", 9000},    {"err", 0.01},      {"hmin", hmin},    {"hmax", hmax},   {"ratio", 1.8},
      {"nbsmooth", 3}, {"omega", 1},      {"coef", 1},        {"iso", 0},        {"AbsError", 1},  {"CutOff", 1e-6},
      {"nbjacobi", 1}, {"maxsubdiv", 10}, {"splitpbedge", 1}, {"anisomax", 1e6}, {"rescaling", 1},
  };
  struct Case {
    const char* args;
    std::map<std::string, double> changed;
  };
  const Case cases[] = {
      {"", {}},
      {"hmax = 5", {}},
      {"hmax = 0.5, hmin = 0.01", {{"hmax", 0.5}, {"hmin", 0.01}}},
      {"hmin = 1e-9", {}},
      {"nbvx = 5000.9, nbsmooth = 2.7, nbjacoby = -3", {{"nbsx", 5000}, {"nbsmooth", 2}, {"nbjacobi", 0}}},
      {"maxsubdiv = 20", {}},
      {"maxsubdiv = 0.01", {{"maxsubdiv", 0.1}}},
      {"maxsubdiv = 3.5", {{"maxsubdiv", 3.5}}},
      {"iso = 1", {{"iso", 1}, {"anisomax", 1}}},
      {"anisomax = 0.5", {{"anisomax", 1}}},
      {"anisomax = 7, err = 0.05, errg = 0.5, ratio = 2, omega = 1.5",
       {{"anisomax", 7}, {"err", 0.05}, {"ratio", 2}, {"omega", 1.5}}},
      {"abserror = 0, cutoff = 0.001, splitpbedge = 0, rescaling = 0, inquire "
       "= 3",
       {{"AbsError", 0}, {"CutOff", 0.001}, {"splitpbedge", 0}, {"rescaling", 0}}},
  };
  int round = 0;
  for (const Case& c : cases) {
    const std::string args = std::string(c.args) + (*c.args ? ", " : "") + "verbosity = 1";
    s.run("mesh t" + std::to_string(++round) + " = adaptmesh(th, x*x + y) " + args + ";");
    std::map<std::string, double> want = defaults;
    for (const auto& [k, v] : c.changed) want[k] = v;
    const std::map<std::string, double> got = traced(s.output());
    ASSERT_EQ(got.size(), want.size()) << c.args << "\n" << s.output();
    for (const auto& [k, v] : want) EXPECT_NEAR(got.at(k), v, 1e-5 * std::fabs(v)) << c.args << ": " << k;
    EXPECT_NE(s.output().find("### End of  adapt Mesh ### "), std::string::npos);
  }
  s.run("mesh q = adaptmesh(th, x) verbosity = 0;");
  EXPECT_EQ(s.output().find("## adapt"), std::string::npos);
  EXPECT_EQ(verbosity, 0);
}

// nbvx bounds the adapted mesh: a mesh that needs more is an execution error that names nbvx (raised
// to 100 at least), and the mesh already there is kept.
TEST(Adaptmesh, TooSmallNbvxIsAnExecutionError) {
  for (const char* nbvx : {"nbvx = 10", "nbvx = 100"}) {
    SCOPED_TRACE(nbvx);
    Session s;
    s.run(kDisc);
    const std::string e = s.error(std::string("mesh t2 = adaptmesh(th, x*x + y) verbosity = 1, ") + nbvx + ";");
    const int limit = std::max(100, std::atoi(nbvx + 7));
    EXPECT_EQ(traced(s.output())["nbsx"], limit);
    EXPECT_EQ(e.substr(0, 35), " Too many vertices: the mesh needs ") << e;
    EXPECT_NE(e.find(", more than nbvx = " + std::to_string(limit)), std::string::npos) << e;
    EXPECT_EQ(s.output().find("### End of  adapt Mesh ### "), std::string::npos);
    EXPECT_EQ(s.error("number a = int(th)(1);"), "");
  }
}

// Without nbvx the adapted mesh is as large as its metric asks: the default only shows in the trace.
TEST(Adaptmesh, WithoutNbvxTheMeshIsNotBounded) {
  Session s;
  s.run(kDisc);
  // Sizes about 0.01 on the unit disc ask for some pi / (sqrt(3)/4 * 0.01^2) / 2, about 36000 vertices.
  s.run("mesh t2 = adaptmesh(th, x) verbosity = 1, hmax = 0.01;");
  EXPECT_EQ(traced(s.output())["nbsx"], 9000);
  EXPECT_GT(gridOf(s, "t2").nv, 20000);
  EXPECT_NE(s.error("mesh t3 = adaptmesh(th, x) hmax = 0.01, nbvx = 9000;").find("more than nbvx = 9000"),
            std::string::npos);
}

// Edge lengths of a grid: smallest, mean and largest.
struct Lengths {
  double min = 1e30, mean = 0, max = 0;
};
Lengths lengths(const Grid& g) {
  Lengths l;
  for (int i = 0; i < g.ne; ++i) {
    l.min = std::min<double>(l.min, g.e[i].length);
    l.max = std::max<double>(l.max, g.e[i].length);
    l.mean += g.e[i].length / g.ne;
  }
  return l;
}

TEST(Adaptmesh, LinearSolutionMeshesAtHmax) {
  Session s;
  s.run(kSquare);
  const Grid& bg = gridOf(s, "th");
  // However small the error level: the Hessian of a linear solution is 0.
  s.run("mesh t2 = adaptmesh(th, 3*x - 2*y + 1) hmax = 0.1, err = 1e-4;");
  const Grid& g = gridOf(s, "t2");
  const Lengths l = lengths(g);
  EXPECT_GT(l.min, 0.05);
  EXPECT_LT(l.max, 0.15);
  EXPECT_NEAR(l.mean, 0.1, 0.015);
  // A quadratic solution needs smaller edges with the same bounds.
  s.run("mesh t3 = adaptmesh(th, 10*(x*x + y*y)) hmax = 0.1, err = 1e-4;");
  EXPECT_GT(gridOf(s, "t3").nv, 2 * g.nv);
  // The background is left with the isotropic metric of size hmax.
  for (int i = 0; i < bg.Th->nbv; ++i) {
    const zent::Metric& m = bg.Th->vertices[i].m;
    ASSERT_NEAR(m.a11, 100, 1e-3) << i;
    ASSERT_NEAR(m.a22, 100, 1e-3) << i;
    ASSERT_NEAR(m.a21, 0, 1e-9) << i;
  }
}

TEST(Adaptmesh, SteepCircularLayer) {
  Session s;
  s.run(kDisc);
  s.run(
      "mesh t1 = adaptmesh(th, atan(20*(x*x+y*y-0.25)));"
      "mesh t2 = adaptmesh(t1, atan(20*(x*x+y*y-0.25)));"
      "number a0 = int(th)(1); number a2 = int(t2)(1);");
  const Grid& g = gridOf(s, "t2");
  // Vertices within 0.1 of the circle of radius 0.5: a uniform mesh of the disc
  // has 20 % there.
  int band = 0;
  for (int i = 0; i < g.nv; ++i) band += std::fabs(std::hypot(g.v[i].x, g.v[i].y) - 0.5) < 0.1;
  EXPECT_GT(g.nv, 300);
  EXPECT_GT(band, 0.6 * g.nv) << band << " of " << g.nv;
  // The boundary vertices stay on the curve through the border points, closer
  // to the circle than the chords of the background (1.4e-3 at their middle);
  // the domain is (nearly) the same.
  int onBoundary = 0;
  for (int i = 0; i < g.nv; ++i)
    if (g.v[i].where) {
      ++onBoundary;
      EXPECT_LT(std::fabs(std::hypot(g.v[i].x, g.v[i].y) - 1), 2e-4) << g.v[i].x << " " << g.v[i].y;
    }
  EXPECT_GE(onBoundary, 8);
  EXPECT_NEAR(s.value("a2"), s.value("a0"), 0.05);
}

TEST(Adaptmesh, ArraysFollowTheNewMeshByInterpolation) {
  Session s;
  s.run(kSquare);
  // The P1 interpolant of x^2 on a triangle exceeds it by sum l_i (x_i - x)^2, between 0 and a
  // quarter of the square of the triangle's x extent.
  double bound = 0;
  const Grid& bg = gridOf(s, "th");
  for (int k = 0; k < bg.nt; ++k) {
    const GridTriangle& t = bg.t[k];
    const auto [lo, hi] = std::minmax({t.v[0]->x, t.v[1]->x, t.v[2]->x});
    bound = std::max(bound, (hi - lo) * (hi - lo) / 4);
  }
  s.run("femp1 f = x*x + y; femp1 k = 1; mesh th = adaptmesh(th, f) hmax = 0.1;");
  EXPECT_EQ(count(s.output(), "DELREF th"), 1);
  EXPECT_EQ(count(s.output(), "Grid::destroy()"),
            0);  // f and k still hold the background
  const Grid& g = gridOf(s, "th");
  s.run("f = f; k = k + x;");
  EXPECT_EQ(count(s.output(), "Grid::destroy()"), 1);
  const CTab& f = *static_cast<const CTab*>(s.iden("f")->object);
  ASSERT_EQ(f.g, &g);
  // New boundary vertices lie on the sides to single precision only (the generator's curves).
  for (int i = 0; i < g.nv; ++i) {
    const double above = f.values[i] - (g.v[i].x * g.v[i].x + g.v[i].y);
    EXPECT_GE(above, -1e-7) << i;
    EXPECT_LE(above, bound + 1e-7) << i;
  }
  s.run("number e = int(th)(k - 1 - x);");
  EXPECT_NEAR(s.value("e"), 0, 1e-5);
}

// Solve, adapt to the solution, move the solution to the new mesh by
// interpolation, three rounds: each round releases the previous mesh.
TEST(Adaptmesh, SolveAdaptLoop) {
  Session s;
  s.run(kDisc);
  s.run(
      "femp1 u = 0; femp1 e = 0; number err0 = 0;"
      "for i = 1 to 3 do {"
      "  solve(u) { pde(u) -laplace(u) = 1; on(c) u = 0; };"
      "  e = abs(u - (1 - x*x - y*y)/4);"
      "  if i == 1 then err0 = int(th)(e);"
      "  mesh th = adaptmesh(th, u) err = 0.002;"
      "  u = u; e = e;"
      "};"
      "solve(u) { pde(u) -laplace(u) = 1; on(c) u = 0; };"
      "e = abs(u - (1 - x*x - y*y)/4); number err3 = int(th)(e);");
  EXPECT_EQ(count(s.output(), "DELREF th"), 3);
  EXPECT_EQ(count(s.output(), "Grid::destroy()"), 3);
  EXPECT_EQ(gridOf(s, "th").NbRef, 2);  // th, u and e
  EXPECT_LT(s.value("err3"), 0.25 * s.value("err0")) << s.value("err0");
}

}  // namespace
