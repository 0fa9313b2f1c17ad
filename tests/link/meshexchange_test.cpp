/*
 * Hands borders and whole meshes to the engine through its host calls, builds from them, and
 * checks the grid and boundary that the default session then holds. Borders go in one at a time as
 * an expression text or as coordinates, and a later build call joins those pending into one mesh.
 * The wrappers capture standard output in out, return the status and leave any error text in msg.
 * Hand-in order matters, because it fixes the boundary labels that later program texts use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "HostSession.h"
#include "fem/Grid.h"
#include "link/hostborders.h"
#include "link/meshexchange.h"
#include "runtime/frontiere.h"

namespace {

// Starts from vertex 0, so the grid must have at least one vertex.
double lowestY(const Grid& g) {
  double y = g.v[0].y;
  for (int i = 1; i < g.nv; ++i) y = std::min(y, g.v[i].y);
  return y;
}

// The wrappers are public because the table of refused calls reaches them through a MeshExchange
// reference, where protected access from a derived test class would not compile.
class MeshExchange : public HostSession {
public:
  // The engine's calls, with mutable copies of the texts as the gateway hands them.
  int expressionBorder(std::string name, std::string body, double a, double b, int p, int q = 1) {
    // Zero from the start, since the border calls write a status only on an error.
    int status = 0;
    testing::internal::CaptureStdout();
    put_scilab_border_2_(name.data(), body.data(), &a, &b, &p, &q, msg, &status);
    out = testing::internal::GetCapturedStdout();
    return status;
  }
  int coordinateBorder(std::string name, std::vector<double> xy, int k = 1) {
    int status = 0;
    // The array holds all x values and then all y values, so {0, 1, 1, 0, 0, 1} is three points:
    // (0, 0), (1, 0) and (1, 1).
    int n = int(xy.size() / 2);
    testing::internal::CaptureStdout();
    put_scilab_border_1_(name.data(), xy.data(), &n, &k, msg, &status);
    out = testing::internal::GetCapturedStdout();
    return status;
  }
  int build(std::string name) {
    // Starts at -1, so a zero shows that the call itself reported success.
    int status = -1;
    testing::internal::CaptureStdout();
    build_scilab_mesh_(name.data(), msg, &status);
    out = testing::internal::GetCapturedStdout();
    return status;
  }
  // The lower half of the unit circle from (-1, 0) to (1, 0) in n points.
  static std::vector<double> lowerHalf(int n, double scale = 1) {
    std::vector<double> xy(2 * n);
    for (int i = 0; i < n; ++i) {
      // The angle runs from pi to 2*pi. With n = 9, i = 4 gives 1.5*pi, the lowest point (0,
      // -scale). n must be at least 2, or the division is by zero.
      const double t = M_PI + M_PI * i / (n - 1);
      xy[i] = std::cos(t);
      xy[n + i] = scale * std::sin(t);
    }
    // Sets the end to exactly (1, 0), as sin(2*pi) in floating point is not quite zero. The scale
    // leaves both ends in place, so a flattened arc still meets the upper half.
    xy[n - 1] = 1;
    xy[2 * n - 1] = 0;
    return xy;
  }
};

TEST_F(MeshExchange, AnExpressionBorderMeshesTheDiscForLaterTexts) {
  // The upper bound falls about 3e-7 short of 2*pi, so the last point does not equal the first and
  // the disc closes only if the two are merged.
  ASSERT_EQ(expressionBorder("c", "x=cos(t);y=sin(t);", 0, 6.283185, 20), 0) << msg;
  ASSERT_EQ(build("th"), 0) << msg;
  EXPECT_NE(out.find("\n-- Build Scilab mesh --\n"), std::string::npos);
  const Grid* g = analyser().activeMesh;
  ASSERT_NE(g, nullptr);
  for (int i = 0; i < g->nv; ++i) EXPECT_LE(std::hypot(g->v[i].x, g->v[i].y), 1.0001);
  EXPECT_EQ(run("plot(th); femp1 u = x; plot(u);"), 0) << lastMessage;
}

TEST_F(MeshExchange, BordersOfBothKindsShareTheirEndPoints) {
  ASSERT_EQ(expressionBorder("up", "x=cos(t);y=sin(t);", 0, M_PI, 12), 0) << msg;
  ASSERT_EQ(coordinateBorder("down", lowerHalf(9)), 0) << msg;
  ASSERT_EQ(build("half"), 0) << msg;
  EXPECT_EQ(analyser().ownFrontiere->nbp(), 12 + 9 - 2) << "the two end points are merged";
  // 12 points give 11 edges and 9 points give 8. The 19 edges match the 19 merged points, as they
  // must in one closed loop.
  EXPECT_EQ(analyser().ownFrontiere->nbs(), 11 + 8);
  const Grid& g = *analyser().activeMesh;
  int onBoundary = 0;
  for (int i = 0; i < g.nv; ++i) onBoundary += g.v[i].where != 0;
  // A lower bound only, which allows for boundary vertices beyond the 19 handed in.
  EXPECT_GE(onBoundary, 19);
  // Later texts use the mesh and the label of the coordinate border, its border number.
  EXPECT_EQ(run("solve(u) { pde(u) -laplace(u) = 1; on(1, 2) u = 0; }; plot(half, u);"), 0) << lastMessage;
}

TEST_F(MeshExchange, UpdateMovesTheCoordinateBorderAndReusesTheExpression) {
  ASSERT_EQ(expressionBorder("up", "x=cos(t);y=sin(t);", 0, M_PI, 12), 0);
  ASSERT_EQ(coordinateBorder("down", lowerHalf(9)), 0);
  ASSERT_EQ(build("half"), 0) << msg;
  EXPECT_NEAR(lowestY(*analyser().activeMesh), -1, 1e-5);

  // Starts an update round. add_lobj_ stands in for handing in "up" again and keeps its place
  // ahead of "down", so only the coordinates are sent anew and the compiled expression is used a
  // second time.
  delete_lb_lobj_();
  add_lobj_();
  ASSERT_EQ(coordinateBorder("down", lowerHalf(9, 0.5)), 0);
  ASSERT_EQ(build("half"), 0) << msg;
  // The middle point of the 9 is now (0, -0.5); a build that kept the old coordinates would still
  // give -1.
  EXPECT_NEAR(lowestY(*analyser().activeMesh), -0.5, 1e-5);
}

TEST_F(MeshExchange, HandedInSidesOfASquareShareTheirCorners) {
  // Sides 1 (y = 0), 2 (x = 1), 3 (y = 1), 4 (x = 0), each from 11 points.
  auto side = [](double x0, double y0, double x1, double y1) {
    std::vector<double> xy(22);
    for (int i = 0; i <= 10; ++i) {
      // At i = 0 and i = 10 this yields the end values exactly, and a constant coordinate stays
      // constant. The corners therefore coincide, and the label checks below can compare with ==.
      xy[i] = x0 + (x1 - x0) * i / 10;
      xy[11 + i] = y0 + (y1 - y0) * i / 10;
    }
    return xy;
  };
  ASSERT_EQ(coordinateBorder("s1", side(0, 0, 1, 0)), 0) << msg;
  ASSERT_EQ(coordinateBorder("s2", side(1, 0, 1, 1)), 0) << msg;
  ASSERT_EQ(coordinateBorder("s3", side(1, 1, 0, 1)), 0) << msg;
  ASSERT_EQ(coordinateBorder("s4", side(0, 1, 0, 0)), 0) << msg;
  ASSERT_EQ(build("sq"), 0) << msg;
  const Grid& g = *analyser().activeMesh;
  for (int i = 0; i < g.nv; ++i) {
    const double x = g.v[i].x, y = g.v[i].y;
    // Labels follow the order of the hand-ins, and a corner carries both of its sides: (1, 0) must
    // have labels 1 and 2.
    EXPECT_EQ(g.hasLabel(i, 1), y == 0) << x << ", " << y;
    EXPECT_EQ(g.hasLabel(i, 2), x == 1) << x << ", " << y;
    EXPECT_EQ(g.hasLabel(i, 3), y == 1) << x << ", " << y;
    EXPECT_EQ(g.hasLabel(i, 4), x == 0) << x << ", " << y;
  }
  // u = x + y: Dirichlet on sides 2 and 3, Neumann on 1, which meets side 2 at (1, 0).
  ASSERT_EQ(run("solve(u) { pde(u) -laplace(u) = 0; on(2, 3) u = x + y; on(1) dnu(u) = -1; on(4) dnu(u) = -1; };"
                "number corner = u(1, 0); number perimeter = int(sq, s1)(1) + int(2, 3, 4)(1);"),
            0)
      << lastMessage;
  // The Dirichlet value x + y = 1 of side 2 must hold at (1, 0) although the Neumann side 1 ends
  // there too.
  EXPECT_NEAR(analyser().table.enregistre("corner")->value[0], 1, 1e-5);
  // Side 1 is addressed by its border name and the others by number: 1 + 3 = 4.
  EXPECT_NEAR(analyser().table.enregistre("perimeter")->value[0], 4, 1e-5);
}

TEST_F(MeshExchange, HandInsThatAreRefused) {
  struct Case {
    const char* what;
    std::function<int(MeshExchange&)> call;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"one point", [](MeshExchange& m) { return m.coordinateBorder("b", {0, 0}); },
       "A border given by coordinates needs at least two points"},
      {"not a number", [](MeshExchange& m) { return m.coordinateBorder("b", {0, 1, NAN, 0}); },
       "not a finite number"},
      {"a space variable", [](MeshExchange& m) { return m.coordinateBorder("x", {0, 1, 0, 0}); },
       "The name x is already used"},
      {"a bound that is not a number", [](MeshExchange& m) { return m.expressionBorder("b", "x=t;y=0;", NAN, 1, 5); },
       "A bound of a border's parameter is not a finite number"},
      {"an infinite bound", [](MeshExchange& m) { return m.expressionBorder("b", "x=t;y=0;", 0, INFINITY, 5); },
       "A bound of a border's parameter is not a finite number"},
      {"text after the body",
       [](MeshExchange& m) { return m.expressionBorder("b", "x=t;y=0;} border q(t=0,1){x=t;y=1;", 0, 1, 5); },
       "Unexpected symbol"},
      {"no border", [](MeshExchange& m) { return m.build("th"); }, "No border has been handed in"},
      {"an expression border never compiled",
       [](MeshExchange& m) {
         // Only a coordinate border is handed in, then add_lobj_ asks for an expression border
         // that does not exist. The fault shows up at the build, whose status is the one returned.
         m.coordinateBorder("b", {0, 1, 1, 0, 0, 1});
         add_lobj_();
         return m.build("th");
       },
       "Debordement d'indice List::operator []"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's message, so that it cannot satisfy the search below.
    std::strcpy(msg, " ");
    EXPECT_NE(c.call(*this), 0);
    EXPECT_NE(std::string(msg).find(c.message), std::string::npos) << msg;
    // A refusal discards the session and the pending borders alike, so the next case starts from
    // nothing.
    EXPECT_EQ(velmora::Session::byDefault().analyser.get(), nullptr);
    EXPECT_TRUE(velmora::Session::byDefault().borders.order.empty());
    EXPECT_TRUE(velmora::Session::byDefault().borders.coordinateList.empty());
    EXPECT_TRUE(velmora::Session::byDefault().borders.expressionList.empty());
  }
}

TEST_F(MeshExchange, AWholeMeshFromArrays) {
  // The unit square cut along its diagonal; the vertex label is the third column.
  std::vector<double> v = {0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1};
  auto put = [&](std::vector<int> t) {
    // Triangles also come by columns: three of vertex numbers counted from 1, then the label. {1,
    // 1, 2, 3, 3, 4, 1, 1} is the triangles (1, 2, 3) and (1, 3, 4), both labelled 1.
    int nv = 4, nt = int(t.size() / 4), status = -1;
    testing::internal::CaptureStdout();
    put_scilab_mesh_(const_cast<char*>("host"), v.data(), &nv, t.data(), &nt, msg, &status);
    out = testing::internal::GetCapturedStdout();
    return status;
  };
  ASSERT_EQ(put({1, 1, 2, 3, 3, 4, 1, 1}), 0) << msg;
  ASSERT_NE(velmora::Session::byDefault().analyser.get(), nullptr);
  EXPECT_EQ(analyser().activeMesh->nv, 4);
  EXPECT_EQ(analyser().activeMesh->nt, 2);
  // The host gives vertex labels only: every vertex keeps its own.
  for (int i = 0; i < 4; ++i) {
    const std::span<const int> labels = analyser().activeMesh->labelsOf(i);
    EXPECT_EQ(std::vector<int>(labels.begin(), labels.end()), std::vector<int>{1}) << i;
  }
  // The 5 is in the second column, so the second triangle becomes (1, 5, 4).
  EXPECT_EQ(put({1, 1, 2, 5, 3, 4, 1, 1}), 2) << "vertex 5 of 4";
  EXPECT_NE(std::string(msg).find("Create scilab mesh"), std::string::npos) << msg;
}

}  // namespace

namespace {

// The status is 0 for a name that may be given, 1 for a text that is not a well-formed name and 2
// for a word already taken for something else.
int nameStatus(const char* name, int kind) {
  std::string n(name);
  int status = -1;
  check_scilab_name_(n.data(), &kind, &status);
  return status;
}

}  // namespace

TEST_F(MeshExchange, NamesTheHostMayGive) {
  // Without a session the words of a fresh one count, and asking starts none.
  EXPECT_EQ(nameStatus("x", 1), 2);
  EXPECT_EQ(nameStatus("solve", 2), 2);
  EXPECT_EQ(nameStatus("c", 1), 0);
  EXPECT_EQ(velmora::Session::byDefault().analyser.get(), nullptr);

  disc();
  ASSERT_EQ(run("number kept = 1;"), 0);
  // Remembered to show that none of the queries below adds a symbol to the table.
  const int symbols = analyser().table.count();
  // A name may be given again for its own kind: the border "a" is accepted as a border but refused
  // as a mesh, and "th" the other way round.
  struct Case {
    const char* name;
    int kind;  // 1 border, 2 mesh
    int status;
  } cases[] = {
      {"a", 1, 0},      {"a", 2, 2},     {"th", 2, 0},     {"th", 1, 2},     {"kept", 1, 2},
      {"kept", 2, 2},   {"new_1", 1, 0}, {"B2", 2, 0},     {"", 1, 1},       {"1", 1, 1},
      {"a b", 2, 1},    {"_a", 1, 1},    {"a-b", 1, 1},    {"\xc3\xa9", 1, 1}, {"on", 1, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(nameStatus(c.name, c.kind), c.status) << c.name << " as " << c.kind;
  // The longest word the lexer reads whole is 255 characters.
  EXPECT_EQ(nameStatus(std::string(255, 'q').c_str(), 2), 0);
  EXPECT_EQ(nameStatus(std::string(256, 'q').c_str(), 2), 1);
  EXPECT_EQ(analyser().table.count(), symbols) << "asking entered a name";
}

TEST_F(MeshExchange, ExpressionBordersAnUpdateCanReuse) {
  // Not zero, so the check below proves that the call wrote its answer even without a session.
  int n = -1;
  count_scilab_expression_borders_(&n);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(expressionBorder("up", "x=cos(t);y=sin(t);", 0, M_PI, 12), 0);
  ASSERT_EQ(coordinateBorder("down", lowerHalf(9)), 0);
  ASSERT_EQ(build("half"), 0) << msg;
  count_scilab_expression_borders_(&n);
  // Two borders were built, but "down" came as coordinates and has no expression to reuse.
  EXPECT_EQ(n, 1);
}

TEST_F(MeshExchange, PointsCloserThanTheToleranceMakeNoEdge) {
  // (1, 0) twice, the second 1e-7 away: distinct numbers, one boundary point.
  const double x[] = {0, 1, 1 + 1e-7, 1, 0, 0}, y[] = {0, 0, 0, 1, 1, 0};
  std::vector<double> xy(x, x + 6);
  xy.insert(xy.end(), y, y + 6);
  ASSERT_EQ(coordinateBorder("sq", xy), 0) << msg;
  ASSERT_EQ(build("th"), 0) << msg;
  // Six points go in. The near-duplicate merges with (1, 0) and the closing point with the first,
  // which leaves 4 points; the edge between the near-duplicates vanishes, so 5 edges become 4.
  EXPECT_EQ(analyser().ownFrontiere->nbp(), 4);
  EXPECT_EQ(analyser().ownFrontiere->nbs(), 4);
  const Grid& g = *analyser().activeMesh;
  double area = 0;
  for (int k = 0; k < g.nt; ++k) area += std::fabs(g.t[k].area);
  // The tolerance is wider than the 1e-7 shift, so either of the two near points may be the one
  // kept.
  EXPECT_NEAR(area, 1, 1e-6);
}
