#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "HostSession.h"
#include "fem/Grid.h"
#include "link/hostborders.h"
#include "link/meshexchange.h"
#include "runtime/frontiere.h"

namespace {

double lowestY(const Grid& g) {
  double y = g.v[0].y;
  for (int i = 1; i < g.nv; ++i) y = std::min(y, g.v[i].y);
  return y;
}

class MeshExchange : public HostSession {
public:
  // The engine's calls, with mutable copies of the texts as the gateway hands them.
  int expressionBorder(std::string name, std::string body, double a, double b, int p, int q = 1) {
    int status = 0;
    testing::internal::CaptureStdout();
    put_scilab_border_2_(name.data(), body.data(), &a, &b, &p, &q, msg, &status);
    out = testing::internal::GetCapturedStdout();
    return status;
  }
  int coordinateBorder(std::string name, std::vector<double> xy, int k = 1) {
    int status = 0;
    int n = int(xy.size() / 2);
    testing::internal::CaptureStdout();
    put_scilab_border_1_(name.data(), xy.data(), &n, &k, msg, &status);
    out = testing::internal::GetCapturedStdout();
    return status;
  }
  int build(std::string name) {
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
      const double t = M_PI + M_PI * i / (n - 1);
      xy[i] = std::cos(t);
      xy[n + i] = scale * std::sin(t);
    }
    xy[n - 1] = 1;
    xy[2 * n - 1] = 0;
    return xy;
  }
};

TEST_F(MeshExchange, AnExpressionBorderMeshesTheDiscForLaterTexts) {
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
  EXPECT_EQ(analyser().ownFrontiere->nbs(), 11 + 8);
  const Grid& g = *analyser().activeMesh;
  int onBoundary = 0;
  for (int i = 0; i < g.nv; ++i) onBoundary += g.v[i].where != 0;
  EXPECT_GE(onBoundary, 19);
  // Later texts use the mesh and the label of the coordinate border, its border number.
  EXPECT_EQ(run("solve(u) { pde(u) -laplace(u) = 1; on(1, 2) u = 0; }; plot(half, u);"), 0) << lastMessage;
}

TEST_F(MeshExchange, UpdateMovesTheCoordinateBorderAndReusesTheExpression) {
  ASSERT_EQ(expressionBorder("up", "x=cos(t);y=sin(t);", 0, M_PI, 12), 0);
  ASSERT_EQ(coordinateBorder("down", lowerHalf(9)), 0);
  ASSERT_EQ(build("half"), 0) << msg;
  EXPECT_NEAR(lowestY(*analyser().activeMesh), -1, 1e-5);

  delete_lb_lobj_();
  add_lobj_();
  ASSERT_EQ(coordinateBorder("down", lowerHalf(9, 0.5)), 0);
  ASSERT_EQ(build("half"), 0) << msg;
  EXPECT_NEAR(lowestY(*analyser().activeMesh), -0.5, 1e-5);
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
      {"text after the body",
       [](MeshExchange& m) { return m.expressionBorder("b", "x=t;y=0;} border q(t=0,1){x=t;y=1;", 0, 1, 5); },
       "Unexpected symbol"},
      {"no border", [](MeshExchange& m) { return m.build("th"); }, "No border has been handed in"},
      {"an expression border never compiled",
       [](MeshExchange& m) {
         m.coordinateBorder("b", {0, 1, 1, 0, 0, 1});
         add_lobj_();
         return m.build("th");
       },
       "Debordement d'indice List::operator []"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::strcpy(msg, " ");
    EXPECT_NE(c.call(*this), 0);
    EXPECT_NE(std::string(msg).find(c.message), std::string::npos) << msg;
    EXPECT_EQ(engine::analyser, nullptr);
    EXPECT_TRUE(hostborders::order.empty());
    EXPECT_TRUE(hostborders::coordinateList.empty());
    EXPECT_TRUE(hostborders::expressionList.empty());
  }
}

TEST_F(MeshExchange, AWholeMeshFromArrays) {
  // The unit square cut along its diagonal; the vertex label is the third column.
  std::vector<double> v = {0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1};
  auto put = [&](std::vector<int> t) {
    int nv = 4, nt = int(t.size() / 4), status = -1;
    testing::internal::CaptureStdout();
    put_scilab_mesh_(const_cast<char*>("host"), v.data(), &nv, t.data(), &nt, msg, &status);
    out = testing::internal::GetCapturedStdout();
    return status;
  };
  ASSERT_EQ(put({1, 1, 2, 3, 3, 4, 1, 1}), 0) << msg;
  ASSERT_NE(engine::analyser, nullptr);
  EXPECT_EQ(analyser().activeMesh->nv, 4);
  EXPECT_EQ(analyser().activeMesh->nt, 2);
  EXPECT_EQ(put({1, 1, 2, 5, 3, 4, 1, 1}), 2) << "vertex 5 of 4";
  EXPECT_NE(std::string(msg).find("Create scilab mesh"), std::string::npos) << msg;
}

}  // namespace
