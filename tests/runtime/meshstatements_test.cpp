#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "../fem/GridFixtures.h"
#include "../lang/session.h"
#include "fem/Grid.h"
#include "mesh/Mesh2.h"
#include "runtime/frontiere.h"
#include "runtime/GridPicture.h"
#include "runtime/meshexpr.h"

using testing::ContainsRegex;
using testing::HasSubstr;

namespace {

// The unit square's four sides, labelled 1 (bottom) to 4 (left), counter-clockwise.
const char* const kSquare =
    "border a(t=0,1){x=t;y=0;label=1;} border b(t=0,1){x=1;y=t;label=2;}"
    "border c(t=0,1){x=1-t;y=1;label=3;} border d(t=0,1){x=0;y=1-t;label=4;}";

class MeshStatements : public testing::Test {
protected:
  Grid& grid(const char* name) {
    Grid* g = meshGrid(s.iden(name));
    EXPECT_NE(g, nullptr) << name;
    return *g;
  }
  Frontiere& frontiere() { return *s.analyser().frontiere; }
  // Collects the points of the border calls in text as a border call outside buildmesh does once
  // a build has set the collecting flag.
  void collect(const std::string& text) {
    Frontiere& f = ownFrontiere(s.analyser());
    f.clear();
    f.step = 1;
    f.tolerance = 1e-5f;
    s.run(text);
  }
  double areaOf(const char* name) {
    double sum = 0;
    const Grid& g = grid(name);
    for (int k = 0; k < g.nt; ++k) sum += g.t[k].area;
    return sum;
  }
  Session s;
};

TEST_F(MeshStatements, BorderCallPointCounts) {
  s.run("border p(t=0,1){x=t;y=2*t;}");
  struct Case {
    const char* count;
    int points;
    int lastEdge;
  } cases[] = {{"1", 2, 0}, {"-10", 10, -8}, {"3.7", 3, 1}, {"0", 2, 0}, {"-1", 2, 0}};
  for (const Case& c : cases) {
    collect(std::string("number z = p(") + c.count + ");");
    const Frontiere& f = frontiere();
    EXPECT_EQ(f.nbp(), c.points) << c.count;
    EXPECT_EQ(f.nbs(), c.points - 1) << c.count;
    ASSERT_EQ(f.nbBorders(), 1) << c.count;
    EXPECT_EQ(f.border[0][0], c.lastEdge) << c.count;
    EXPECT_EQ(f.border[0][1], 1) << c.count;
    // The last point lies at the end of the parameter range.
    EXPECT_DOUBLE_EQ(f.x[f.nbp() - 1], 1) << c.count;
    EXPECT_DOUBLE_EQ(f.y[f.nbp() - 1], 2) << c.count;
  }
}

// Border points reach the generator with all their digits: 1000 + t/2^20 is no float.
TEST_F(MeshStatements, BorderPointsKeepDoublePrecision) {
  s.run("border p(t=0,4){x=1000+t/2^20;y=t*t/3;}");
  collect("number z = p(5);");
  const Frontiere& f = frontiere();
  ASSERT_EQ(f.nbp(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.x[i], 1000 + std::ldexp(i, -20)) << i;
    EXPECT_DOUBLE_EQ(f.y[i], i * i / 3.0) << i;
  }
}

TEST_F(MeshStatements, BordersShareTheirCommonPointsAndLabelSegmentsAtTheirMiddle) {
  // The lower border labels its segments by the side of t = 0.5 their midpoint falls on.
  s.run("border low(t=0,1){x=t;y=0;label=1+(t>0.5);} border up(t=0,pi){x=(1+cos(t))/2;y=sin(t)/2;label=3;}");
  collect("number z = low(5) + up(9);");
  const Frontiere& f = frontiere();
  EXPECT_EQ(f.nbp(), 5 + 9 - 2);
  ASSERT_EQ(f.nbs(), 4 + 8);
  // up starts where low ends and comes back to low's first point.
  EXPECT_EQ(f.edges[2 * 4], 4);
  EXPECT_EQ(f.edges[2 * 11 + 1], 0);
  EXPECT_THAT(f.edgeLabel, testing::ElementsAre(1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
  // A shared point keeps the label it was first collected with.
  EXPECT_EQ(f.pointLabel[4], 2);
  EXPECT_EQ(f.pointLabel[0], 1);
  EXPECT_EQ(f.nbBorders(), 2);
  EXPECT_EQ(f.border[1][0], 11);
  EXPECT_EQ(f.border[1][1], 2);
  // Points closer than the tolerance are one point.
  collect("number z = low(5) + up(9);");
  EXPECT_EQ(frontiere().nbp(), 12);
}

// A point is the first one collected within the tolerance of it in both coordinates, wherever the
// points lie; consecutive points of a border that are one point make no edge.
TEST_F(MeshStatements, PointsWithinTheToleranceAreOnePointAndMakeNoEdge) {
  // A spiral whose steps shrink from 6e-5 to below the tolerance (1e-5), then the same spiral moved
  // by less than the tolerance, whose points fall near the first one's.
  const double shift[2][2] = {{0, 0}, {7e-6, -4e-6}};
  s.run("border p(t=0,1){x=1e-2*cos(6*pi*t)*(1-t); y=1e-2*sin(6*pi*t)*(1-t);}"
        "border q(t=0,1){x=7e-6+1e-2*cos(6*pi*t)*(1-t); y=-4e-6+1e-2*sin(6*pi*t)*(1-t);}");
  collect("number z = p(3000) + q(3000);");
  const Frontiere& f = frontiere();
  std::vector<double> px, py;
  std::vector<int> edges;
  for (const auto& d : shift) {
    int previous = -1;
    for (int i = 0; i < 3000; ++i) {
      const double t = i / 2999.0, r = 1e-2 * (1 - t);
      const double x = d[0] + r * std::cos(6 * M_PI * t), y = d[1] + r * std::sin(6 * M_PI * t);
      int k = 0;
      while (k < int(px.size()) && !(std::fabs(px[k] - x) < 1e-5 && std::fabs(py[k] - y) < 1e-5)) ++k;
      if (k == int(px.size())) {
        px.push_back(x);
        py.push_back(y);
      }
      if (i > 0 && k != previous) edges.insert(edges.end(), {previous, k});
      previous = k;
    }
  }
  ASSERT_EQ(f.nbp(), int(px.size()));
  EXPECT_LT(f.nbp(), 3000);
  EXPECT_EQ(f.edges, edges);
  EXPECT_EQ(f.nbs(), int(edges.size()) / 2);
}

TEST_F(MeshStatements, MoreThan45BorderCallsAreRefused) {
  s.run(kSquare);
  std::string calls = "a(2)";
  for (int i = 1; i < 46; ++i) calls += "+a(2)";
  try {
    s.run("mesh th = buildmesh(" + calls + ");");
    FAIL() << "46 border calls were accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_THAT(e.ErrorMessage.Text(), HasSubstr("at most 45"));
  }
  EXPECT_EQ(frontiere().nbBorders(), Frontiere::kMaxBorders);
  EXPECT_EQ(meshGrid(s.iden("th")), nullptr);
}

TEST_F(MeshStatements, BuildmeshOfASquareAndItsTraces) {
  const std::string out = s.run(std::string(kSquare) + "mesh th = buildmesh(a(5)+b(5)+c(5)+d(5));");
  EXPECT_THAT(out, HasSubstr(" th2t 0 1\n\t\tset the active mesh th g = "));
  Grid& g = grid("th");
  EXPECT_EQ(s.analyser().activeMesh, &g);
  EXPECT_EQ(g.NbRef, 0);
  EXPECT_EQ(g.Th->NbRef, 0);
  EXPECT_EQ(g.Gh->NbRef, 1);  // the grid and its mesh
  EXPECT_NEAR(areaOf("th"), 1, 1e-5);
  // Every side is cut into 4 edges carrying its label.
  std::multiset<int> labels;
  for (int l = 0; l < g.ne; ++l)
    if (!g.e[l].left || !g.e[l].right) labels.insert(g.e[l].where);
  EXPECT_EQ(labels, (std::multiset<int>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}));
  // The frontiere keeps the last boundary: 16 points, 16 segments, 4 entries.
  EXPECT_EQ(frontiere().nbp(), 16);
  EXPECT_EQ(frontiere().nbBorders(), 4);
}

TEST_F(MeshStatements, RebuildingAMeshReleasesTheOldGrid) {
  s.run(kSquare);
  s.run("mesh th = buildmesh(a(5)+b(5)+c(5)+d(5));");
  const int first = grid("th").identity();
  const std::string out = s.run("mesh th = buildmesh(a(3)+b(3)+c(3)+d(3)); mesh th;");
  EXPECT_THAT(out, ContainsRegex("\t\t DELREF th fg " + std::to_string(first) + " G=VELMORA.gh;[0-9]+, Date: [^\n]* NbRef=0\n"
                                 "\t\tGrid::destroy\\(\\)" + std::to_string(first)));
  const int second = grid("th").identity();
  EXPECT_NE(second, first);
  // Without an expression the statement only makes the grid active again.
  EXPECT_THAT(out, HasSubstr("\t\tset the active mesh th g = " + std::to_string(second) + "\n\t\tset the active mesh th g = " +
                             std::to_string(second) + "\n"));
}

TEST_F(MeshStatements, MovemeshMovesVerticesAndKeepsTheOriginal) {
  s.run(kSquare);
  s.run("mesh th = buildmesh(a(5)+b(5)+c(5)+d(5));");
  const std::string out = s.run("mesh th3 = movemesh(th, 2*x, 3*y+1);");
  const Grid& q = grid("th");
  const Grid& g = grid("th3");
  EXPECT_THAT(out, ContainsRegex("\t\t MoveMesh Grid \\* " + std::to_string(g.identity()) + " Gh = cp:VELMORA.gh Th = "));
  EXPECT_THAT(out, HasSubstr("\t\t renu = 0 0\n"));
  ASSERT_EQ(g.nv, q.nv);
  ASSERT_EQ(g.nt, q.nt);
  for (int i = 0; i < g.nv; ++i) {
    EXPECT_DOUBLE_EQ(g.v[i].x, 2 * q.v[i].x);
    EXPECT_DOUBLE_EQ(g.v[i].y, 3 * q.v[i].y + 1);
    EXPECT_EQ(g.v[i].where, q.v[i].where);
    EXPECT_EQ(g.Th->vertices[i].r.x, g.v[i].x);
  }
  EXPECT_NEAR(areaOf("th3"), 6, 1e-4);
  EXPECT_NEAR(areaOf("th"), 1, 1e-5);
  EXPECT_EQ(g.Gh->NbRef, 1);
  EXPECT_NE(g.Gh, q.Gh);
  // The moved mesh locates points: its geometry and generator mesh moved with it.
  s.run("mesh th4 = movemesh(th3, x-2, y);");
  EXPECT_NEAR(areaOf("th4"), 6, 1e-4);
  EXPECT_EQ(s.analyser().activeMesh, &grid("th4"));
}

TEST_F(MeshStatements, TruncationKeepsTheChosenTrianglesWithTheirNewBoundaryLabel) {
  s.run(kSquare);
  s.run("mesh th = buildmesh(a(9)+b(9)+c(9)+d(9));");
  const std::string out = s.run("mesh left = th(x<0.5, 7); mesh right = th(x>=0.5, 8);");
  const Grid& q = grid("th");
  const Grid& l = grid("left");
  const Grid& r = grid("right");
  EXPECT_EQ(l.nt + r.nt, q.nt);
  EXPECT_NEAR(areaOf("left") + areaOf("right"), 1, 1e-5);
  EXPECT_GT(areaOf("left"), 0.35);
  EXPECT_LT(areaOf("left"), 0.65);
  EXPECT_THAT(out, ContainsRegex(" number of triangles " + std::to_string(l.nt) + " remove = " + std::to_string(r.nt) + "\n"));
  // The cut: boundary edges off the square's sides, as many on each part and of the same length.
  // Those between two vertices off the sides carry the label of their part.
  auto onSide = [](const GridVertex* p) { return p->x == 0 || p->x == 1 || p->y == 0 || p->y == 1; };
  auto cut = [&](const Grid& g, int label, int& count) {
    double length = 0;
    count = 0;
    for (int k = 0; k < g.ne; ++k) {
      const GridEdge& e = g.e[k];
      if ((e.left && e.right) || (onSide(e.in) && onSide(e.out))) continue;
      length += e.length;
      ++count;
      if (!onSide(e.in) && !onSide(e.out)) {
        EXPECT_EQ(e.where, label);
      }
    }
    return length;
  };
  int nl = 0, nr = 0;
  const double ll = cut(l, 7, nl), lr = cut(r, 8, nr);
  EXPECT_GT(nl, 0);
  EXPECT_EQ(nl, nr);
  EXPECT_NEAR(ll, lr, 1e-5);
  EXPECT_GE(ll, 1 - 1e-5);
  EXPECT_THAT(out, HasSubstr(" number of New boundary edge " + std::to_string(nl) + "\n"));
  int seven = 0;
  for (int k = 0; k < l.ne; ++k) seven += l.e[k].where == 7;
  EXPECT_GE(seven, nl - 2);
  // The old sides keep their labels on the kept part.
  std::set<int> kept;
  for (int k = 0; k < l.ne; ++k)
    if (onSide(l.e[k].in) && onSide(l.e[k].out) && !(l.e[k].left && l.e[k].right)) kept.insert(l.e[k].where);
  EXPECT_EQ(kept, (std::set<int>{1, 3, 4}));
  EXPECT_EQ(l.Gh->NbRef, 1);
  EXPECT_EQ(l.Th->NbRef, 0);
}

TEST_F(MeshStatements, TruncationRemovingEverythingIsAnExecutionError) {
  s.run(kSquare);
  s.run("mesh th = buildmesh(a(3)+b(3)+c(3)+d(3));");
  EXPECT_EQ(s.error("mesh t2 = th(0);"), "Fatal error in the meshgenerator (999)");
  EXPECT_THAT(s.output(), HasSubstr("Error all triangles was remove \n"));
}

TEST_F(MeshStatements, CompileErrors) {
  s.run(kSquare);
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"mesh m = movemesh(x, y);", " movemesh: there is no mesh to work on"},
      {"mesh m buildmesh(a(3));", " New name or mesh name expected "},
      {"mesh m = a(3);", "movemesh, adaptmesh or buildmesh keywork expected"},
      {"mesh m ( ", " = or ; expected "},
      {"mesh th = buildmesh(a(3)) mesh x = th;", " New name or mesh name expected "},
      {"border a(t=0,1){x=t;y=t;}", " New name expected"},
      {"border e(t=0,1){x=t;y=e(3);}", " A border cannot be called in its own definition"},
      {"border f(sin=0,1){x=0;y=0;}", " Variable name expected "},
  };
  for (const Case& c : cases) EXPECT_EQ(s.error(c.text), c.message) << c.text;
}

TEST_F(MeshStatements, ExecutionErrorsOfMeshStatements) {
  s.run(kSquare);
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"mesh m; mesh m;", " mesh: the mesh m has not been built"},
      {"mesh n = buildmesh(a(1e9));", " Too many points on a border: at most 20000"},
      {"border g(t=0,1){x=t;y=0; mesh h = buildmesh(a(3)+b(3)+c(3)+d(3));} mesh k = buildmesh(g(3));",
       " buildmesh cannot run inside the borders it meshes"},
  };
  for (const Case& c : cases) EXPECT_THAT(s.error(c.text), HasSubstr(c.message)) << c.text;
}

TEST(SetPoint, WritesTheContextAndTheNormals) {
  Session s;
  Analyser& a = s.analyser();
  // The square (0,0) (2,0) (2,2) (0,2) in two triangles, all vertices on the boundary.
  auto g = MakeGrid({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 1, 1, 1}, {{{0, 1, 2}}, {{0, 2, 3}}});
  g->prepare(0);
  a.grid = g.get();
  const double lambda[3] = {0.25, 0.5, 0.25};
  a.SetPoint(1, 0.5, 0.25, 3, lambda, -1, 10 * (0 + 1) + 1, 0);
  EXPECT_EQ(s.value("x"), 0.5);
  EXPECT_EQ(s.value("y"), 0.25);
  EXPECT_EQ(s.value("label"), 3.0);
  EXPECT_EQ(a.triangle, 0);
  EXPECT_EQ(a.vertex, -1);
  EXPECT_EQ(a.onTriangle, 1);
  EXPECT_EQ(a.lambda[1], 0.5);
  // Along the bottom side, from (0,0) to (2,0): (-dy, dx) / length.
  EXPECT_DOUBLE_EQ(s.value("nrmlx"), 0);
  EXPECT_DOUBLE_EQ(s.value("nrmly"), 1);
  // At a vertex the grid's own (unnormalised) normal.
  a.SetPoint(0, 2, 0, 1, nullptr, 1, -1, -1);
  EXPECT_DOUBLE_EQ(s.value("nrmlx"), g->normal[1].x);
  EXPECT_DOUBLE_EQ(s.value("nrmly"), g->normal[1].y);
  EXPECT_EQ(a.lambda[1], 0.5);  // kept without lambda
  // Without a label no edge normal is taken.
  a.SetPoint(1, 0, 0, 0, nullptr, -1, 12, 0);
  EXPECT_DOUBLE_EQ(s.value("nrmly"), g->normal[1].y);
  a.grid = nullptr;
}

TEST(SetPoint, AnEdgeWithoutLengthIsAnExecutionError) {
  Session s;
  Analyser& a = s.analyser();
  auto g = MakeGrid({{0, 0}, {0, 0}, {1, 1}}, {1, 1, 1}, {{{0, 1, 2}}});
  a.grid = g.get();
  try {
    a.SetPoint(1, 0, 0, 1, nullptr, -1, 11, 0);
    FAIL() << "no error";
  } catch (const ErrorExec& e) {
    EXPECT_EQ(e.ErrorMessage.Text(), std::string(" Boundary points are too close: can't get the normal. "));
  }
  a.grid = nullptr;
}

// A picture draws the whole boundary thick: the outer circle (19 sides of c(20)) and the interior
// border m (11 sides of m(12)) whose two sides are triangles, each side with its border's number.
TEST_F(MeshStatements, PicturesDrawInteriorBordersAsBoundary) {
  s.run("border c(t=0,2*pi){x=cos(t);y=sin(t);} border m(t=0,2*pi){x=0.5*cos(t);y=0.5*sin(t);}"
        "mesh th = buildmesh(c(20)+m(12));");
  const picture::MeshArrays m = gridArrays(grid("th"));
  ASSERT_EQ(m.boundary.size(), 2 * m.boundaryLabels.size());
  std::multiset<int> labels(m.boundaryLabels.begin(), m.boundaryLabels.end());
  EXPECT_EQ(labels.count(1), 19u);
  EXPECT_EQ(labels.count(2), 11u);
  EXPECT_EQ(labels.size(), 30u);
  for (std::size_t k = 0; k < m.boundaryLabels.size(); ++k) {
    const double radius = m.boundaryLabels[k] == 1 ? 1 : 0.5;
    for (int end : {m.boundary[2 * k], m.boundary[2 * k + 1]})
      EXPECT_NEAR(std::hypot(m.x[end], m.y[end]), radius, 1e-6);
  }
}

}  // namespace
