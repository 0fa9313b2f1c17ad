// Boundary edges and their labels on generated, truncated and read meshes: exact integrals along
// labelled edges and solves with mixed conditions whose exact solution is known. The read meshes
// were made by CGAL and meshio: tests/support/meshers says how.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../lang/session.h"
#include "runtime/CTab.h"
#include "fem/Grid.h"
#include "lang/iden.h"

namespace {

// The unit square from four borders, labels a = 1 (y = 0), b = 2 (x = 1), c = 3 (y = 1), d = 4 (x = 0);
// with a middle border m = 5 at x = 0.5 the bottom and top are split in two (a2 = 6, c2 = 7).
std::string Square(int n) {
  const std::string k = std::to_string(n);
  return "border a(t=0,1){x=t;y=0;}; border b(t=0,1){x=1;y=t;}; border c(t=1,0){x=t;y=1;};"
         "border d(t=1,0){x=0;y=t;}; mesh th = buildmesh(a(" +
         k + ")+b(" + k + ")+c(" + k + ")+d(" + k + "));";
}
std::string SquareWithMiddle(int n) {
  const std::string k = std::to_string(n), h = std::to_string(n / 2);
  return "border a(t=0,0.5){x=t;y=0;}; border b(t=0,1){x=1;y=t;}; border c(t=1,0.5){x=t;y=1;};"
         "border d(t=1,0){x=0;y=t;}; border m(t=0,1){x=0.5;y=t;};"
         "border a2(t=0.5,1){x=t;y=0;}; border c2(t=0.5,0){x=t;y=1;};"
         "mesh th = buildmesh(a(" +
         h + ")+a2(" + h + ")+b(" + k + ")+c(" + h + ")+c2(" + h + ")+d(" + k + ")+m(" + k + "));";
}

// -laplace(u) = -2 for u = cos(x) e^y + x^2: Dirichlet on some sides, Neumann dnu(u) = g on one and
// Robin dnu(u) + u = g on another, with g from u on the side (the normal is outward).
struct Side {
  std::string labels;
  const char* g;
};
constexpr const char* kRight = "-sin(x)*exp(y) + 2*x";
constexpr const char* kTop = "2*cos(x)*exp(y) + x*x";
constexpr const char* kBottom = "-cos(x)*exp(y)";
constexpr const char* kLeft = "sin(x)*exp(y) - 2*x + cos(x)*exp(y) + x*x";
std::string MixedSolve(const std::string& dirichlet, const Side& neumann, const Side& robin) {
  return "solve(u) { pde(u) -laplace(u) = -2; on(" + dirichlet +
         ") u = cos(x)*exp(y) + x*x;"
         "on(" +
         neumann.labels + ") dnu(u) = " + neumann.g +
         ";"
         "on(" +
         robin.labels + ") dnu(u) + u = " + robin.g + "; };";
}
// On the square: Dirichlet on two sides, each meeting a natural side at one corner.
struct Mixed {
  const char* dirichlet;
  Side neumann, robin;
  std::vector<std::pair<double, double>> corners;  // where a Dirichlet side meets a natural one
};
const Mixed kMixed[] = {{"a, d", {"b", kRight}, {"c", kTop}, {{1, 0}, {0, 1}}},
                        {"b, c", {"a", kBottom}, {"d", kLeft}, {{1, 0}, {0, 1}}}};
double Exact(double x, double y) { return std::cos(x) * std::exp(y) + x * x; }

const Grid& GridOf(Session& s, const char* mesh) { return *static_cast<const Grid*>(s.iden(mesh)->object); }

// Largest error of the array u at the vertices.
double MaxError(Session& s, const char* name, const std::function<double(double, double)>& exact) {
  const CTab& u = *static_cast<const CTab*>(s.iden(name)->object);
  double e = 0;
  for (int i = 0; i < u.g->nv; ++i) e = std::max(e, std::fabs(u.values[i] - exact(u.g->v[i].x, u.g->v[i].y)));
  return e;
}
double ValueAt(Session& s, const char* name, double x, double y) {
  const CTab& u = *static_cast<const CTab*>(s.iden(name)->object);
  for (int i = 0; i < u.g->nv; ++i)
    if (u.g->v[i].x == x && u.g->v[i].y == y) return u.values[i];
  ADD_FAILURE() << "no vertex at " << x << ", " << y;
  return NAN;
}

struct Integral {
  const char* text;
  double value;
};

void ExpectIntegrals(Session& s, const std::vector<Integral>& cases, double tolerance) {
  for (const Integral& c : cases) {
    ASSERT_EQ(s.error(std::string("number v = ") + c.text + ";"), "") << c.text;
    EXPECT_NEAR(s.value("v"), c.value, tolerance) << c.text;
  }
}

std::string Data(const char* name) { return std::string(VELMORA_TEST_DATA) + "/data/" + name; }

// Points the generator adds on a side lie on it to single precision: its curves are evaluated so.
bool on(double coordinate, double side) { return std::fabs(coordinate - side) <= 1e-7; }

// The labels of every vertex, against those of the sides through it found from its position.
void ExpectVertexLabels(const Grid& g, const std::function<std::set<int>(double, double)>& sides) {
  for (int i = 0; i < g.nv; ++i) {
    const std::span<const int> l = g.labelsOf(i);
    EXPECT_EQ(std::set<int>(l.begin(), l.end()), sides(g.v[i].x, g.v[i].y)) << g.v[i].x << ", " << g.v[i].y;
  }
}

}  // namespace

TEST(BoundaryLabels, GeneratedSquareSidesAndCorners) {
  Session s;
  s.run(Square(8));
  ExpectIntegrals(s,
                  {{"int(th, a, b, c, d)(1)", 4},
                   {"int(th, a)(1)", 1},
                   {"int(th, b)(y)", 0.5},
                   {"int(th, c)(nrmly)", -1},  // the normal points inside
                   {"int(th, d)(nrmlx)", 1},
                   {"int(th)(1)", 1}},
                  1e-5);
  // Every vertex carries the labels of the sides it lies on: a corner both.
  ExpectVertexLabels(GridOf(s, "th"), [](double x, double y) {
    std::set<int> l;
    if (y == 0) l.insert(1);
    if (x == 1) l.insert(2);
    if (y == 1) l.insert(3);
    if (x == 0) l.insert(4);
    return l;
  });
  const Grid& g = GridOf(s, "th");
  for (int k = 0; k < g.ne; ++k) EXPECT_EQ(g.e[k].boundary(), !(g.e[k].left && g.e[k].right)) << k;
}

TEST(BoundaryLabels, MixedConditionsOnTheSquareHoldAtTheCorners) {
  for (const Mixed& m : kMixed) {
    SCOPED_TRACE(m.dirichlet);
    Session s;
    s.run(Square(16) + MixedSolve(m.dirichlet, m.neumann, m.robin));
    EXPECT_LT(MaxError(s, "u", Exact), 4e-3);
    // Where a Dirichlet side meets a natural one, the Dirichlet value holds.
    for (const auto& [x, y] : m.corners) EXPECT_NEAR(ValueAt(s, "u", x, y), Exact(x, y), 1e-5) << x << ", " << y;
  }
}

TEST(BoundaryLabels, MixedConditionsOnTheSquareConvergeAtRateTwo) {
  // Unstructured meshes make single steps irregular: the slope of the least-squares line through
  // (log h, log error) is the rate, and no refinement may lose much. The sizes stay where the
  // single-precision solver does not limit the error (about 5000 vertices). The maximum error of P1
  // elements goes as h^2 |log h|, whose slope over these sizes is about 1.65.
  for (const Mixed& m : kMixed) {
    SCOPED_TRACE(m.dirichlet);
    std::vector<double> logH, logE;
    for (int n : {8, 12, 16, 24, 32, 48}) {
      Session s;
      s.run(Square(n) + MixedSolve(m.dirichlet, m.neumann, m.robin));
      logH.push_back(std::log(1.0 / n));
      logE.push_back(std::log(MaxError(s, "u", Exact)));
    }
    const double n = double(logH.size());
    double sh = 0, se = 0, shh = 0, she = 0;
    for (std::size_t k = 0; k < logH.size(); ++k) {
      sh += logH[k];
      se += logE[k];
      shh += logH[k] * logH[k];
      she += logH[k] * logE[k];
    }
    const double rate = (n * she - sh * se) / (n * shh - sh * sh);
    RecordProperty(std::string("rate ") + m.dirichlet, std::to_string(rate));
    EXPECT_GT(rate, 1.6);
    EXPECT_LT(rate, 2.4);
    for (std::size_t k = 1; k < logE.size(); ++k) EXPECT_LT(logE[k], logE[k - 1] + 0.1) << k;
  }
}

TEST(BoundaryLabels, AnInteriorBorderCountsOnceWithTheNormalOnItsLeft) {
  Session s;
  s.run(SquareWithMiddle(16));
  ExpectIntegrals(s,
                  {{"int(th, m)(1)", 1},
                   {"int(th, m)(nrmlx)", -1},  // m runs upwards
                   {"int(th, m)(y)", 0.5},
                   {"int(th, a, a2, b, c, c2, d)(1)", 4},
                   {"int(th, a, m)(1)", 1.5},
                   {"int(th)(1)", 1}},
                  1e-5);
  ExpectVertexLabels(GridOf(s, "th"), [](double x, double y) {
    std::set<int> l;
    const bool left = x < 0.5 || on(x, 0.5), right = x > 0.5 || on(x, 0.5);
    if (on(y, 0) && left) l.insert(1);
    if (on(y, 0) && right) l.insert(6);
    if (on(x, 1)) l.insert(2);
    if (on(y, 1) && right) l.insert(3);
    if (on(y, 1) && left) l.insert(7);
    if (on(x, 0)) l.insert(4);
    if (on(x, 0.5)) l.insert(5);
    return l;
  });
  // The interior border changes nothing in the problem, with or without a Dirichlet condition on it.
  for (const char* dirichlet : {"a, a2, d", "a, a2, d, m"}) {
    SCOPED_TRACE(dirichlet);
    s.run(MixedSolve(dirichlet, {"b", kRight}, {"c, c2", kTop}));
    EXPECT_LT(MaxError(s, "u", Exact), 4e-3);
  }
}

TEST(BoundaryLabels, TruncationLabelsItsCutAndKeepsTheOldSides) {
  Session s;
  // Cut along the middle border: [0, 0.5] x [0, 1] with the cut labelled 9.
  s.run(SquareWithMiddle(16) + "mesh left = th(x < 0.5, 9);");
  ExpectIntegrals(s,
                  {{"int(9)(1)", 1},
                   {"int(9)(nrmlx)", -1},
                   {"int(left, d)(1)", 1},
                   {"int(left, a)(1)", 0.5},
                   {"int(left, c2)(1)", 0.5},
                   {"int(left, a2, c, b, m)(1)", 0},
                   {"int(left)(1)", 0.5}},
                  1e-5);
  s.run(MixedSolve("a, d", {"9", kRight}, {"c2", kTop}));
  EXPECT_LT(MaxError(s, "u", Exact), 4e-3);
  EXPECT_NEAR(ValueAt(s, "u", 0, 1), Exact(0, 1), 1e-5);
  // A kept interior border stays one, and still splits nothing off.
  s.run("mesh most = th(x < 0.8, 9);");
  ExpectIntegrals(s, {{"int(most, m)(1)", 1}, {"int(most, m)(nrmlx)", -1}, {"int(most, d)(1)", 1}}, 1e-5);
  ASSERT_EQ(s.error("number beyond = int(most)(1) - int(left)(1);"), "");
  EXPECT_GT(s.value("beyond"), 0.25);

  // A cut across the triangles: the sides between kept and removed triangles, found here from the
  // triangle centroids, are the cut; no other edge is labelled 9.
  Session t;
  t.run(Square(9) + "mesh half = th(x < 0.47, 9);");
  const Grid& g = GridOf(t, "th");
  auto kept = [&](const GridTriangle* t) { return t && (t->v[0]->x + t->v[1]->x + t->v[2]->x) / 3 < 0.47; };
  double cut = 0;
  for (int k = 0; k < g.ne; ++k)
    if (kept(g.e[k].left) != kept(g.e[k].right) && g.e[k].left && g.e[k].right) cut += g.e[k].length;
  ExpectIntegrals(t, {{"int(9)(1)", cut}, {"int(half, d)(1)", 1}}, 1e-5);
  const Grid& h = GridOf(t, "half");
  for (int k = 0; k < h.ne; ++k)
    if (h.e[k].where == 9) {
      EXPECT_FALSE(h.e[k].left && h.e[k].right) << k;
    }
}

TEST(BoundaryLabels, CgalLShapeWithEdgeLabelsOnly) {
  Session s;
  s.run("mesh th = readmesh(\"" + Data("lshape.mesh") + "\");");
  ExpectIntegrals(s,
                  {{"int(1, 2, 3, 4, 5, 6)(1)", 8},
                   {"int(1)(1)", 2},
                   {"int(2)(y)", 0.5},
                   {"int(4)(y)", 1.5},
                   {"int(6)(nrmlx)", 2},
                   {"int(5)(nrmly)", -1},
                   {"int(th)(1)", 3}},
                  1e-5);
  // u = cos(x) e^y is harmonic; Dirichlet on y = 0 and x = 0, Neumann on x = 2 and y = 1,
  // Robin on x = 1 and y = 2 (outer normals +x or +y on all four).
  s.run(
      "solve(u) { pde(u) -laplace(u) = 0; on(1, 6) u = cos(x)*exp(y);"
      "on(2, 3) dnu(u) = -sin(x)*exp(y)*(label==2) + cos(x)*exp(y)*(label==3);"
      "on(4, 5) dnu(u) + u = -sin(x)*exp(y)*(label==4) + cos(x)*exp(y)*(label==5) + cos(x)*exp(y); };");
  auto exact = [](double x, double y) { return std::cos(x) * std::exp(y); };
  EXPECT_LT(MaxError(s, "u", exact), 0.06);
  ASSERT_EQ(s.error("femp1 e = u - cos(x)*exp(y); number l2 = sqrt(int(th)(e*e));"), "");
  EXPECT_LT(s.value("l2"), 0.015);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{2, 0}, {0, 2}})
    EXPECT_NEAR(ValueAt(s, "u", x, y), exact(x, y), 1e-5) << x << ", " << y;
}

TEST(BoundaryLabels, StripWithVertexLabelsOnly) {
  // Every vertex, inside ones too, is labelled 1 and the file has no edges: its boundary is made of
  // the sides of one triangle, and the vertices keep their label.
  Session s;
  s.run("mesh th = readmesh(\"" + Data("strip.mesh") + "\");");
  ExpectIntegrals(s, {{"int(1)(1)", 2.2}, {"int(1)(x)", 1.1}, {"int(th)(1)", 0.1}}, 1e-5);
  ExpectVertexLabels(GridOf(s, "th"), [](double, double) { return std::set<int>{1}; });
  s.run("solve(w) { pde(w) -laplace(w) + w = 1; on(1) dnu(w) = 0; };");
  EXPECT_LT(MaxError(s, "w", [](double, double) { return 1; }), 1e-4);
  s.run("solve(w) { pde(w) -laplace(w) = 0; on(1) w = x; };");
  EXPECT_LT(MaxError(s, "w", [](double x, double) { return x; }), 1e-5);
}

TEST(BoundaryLabels, StripWithAnInteriorBorderFromTheFile) {
  // Edge labels only (vertex labels 0); the file's edge x = 0.5, labelled 5, runs upwards.
  Session s;
  s.run("mesh th = readmesh(\"" + Data("strip_border.mesh") + "\");");
  ExpectIntegrals(s,
                  {{"int(1, 2, 3, 4)(1)", 2.2},
                   {"int(5)(1)", 0.1},
                   {"int(5)(nrmlx)", -0.1},
                   {"int(1, 5)(1)", 1.1},
                   {"int(2)(y)", 0.005}},
                  1e-6);
  ExpectVertexLabels(GridOf(s, "th"), [](double x, double y) {
    std::set<int> l;
    if (y == 0) l.insert(1);
    if (x == 1) l.insert(2);
    if (y == 0.1) l.insert(3);
    if (x == 0) l.insert(4);
    if (x == 0.5) l.insert(5);
    return l;
  });
  // u = x: Dirichlet at both ends, and on the border too, Neumann 0 on the long sides; P1 holds it.
  for (const char* dirichlet : {"2, 4", "2, 4, 5"}) {
    SCOPED_TRACE(dirichlet);
    s.run(std::string("solve(u) { pde(u) -laplace(u) = 0; on(") + dirichlet + ") u = x; on(1, 3) dnu(u) = 0; };");
    EXPECT_LT(MaxError(s, "u", [](double x, double) { return x; }), 1e-5);
  }
}
