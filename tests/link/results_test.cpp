/*
 * Asks the engine for the values and mesh of an expression and compares the returned arrays with
 * the session's own grid. A program first builds a mesh; query then makes the call, copies the
 * engine's blocks into vectors and releases them. Mode 1 returns values, mode 2 the mesh and mode
 * 3 both. The tests also separate refusals that keep the session from faulty texts that end it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <set>

#include "HostSession.h"
#include "fem/Grid.h"
#include "runtime/plotcapture.h"
#include "link/results.h"

namespace {

// One get_vl_result_ reply, its blocks released with delete_ptr_.
struct Result {
  // The status and sizes start at -1, a value no successful reply leaves in those it fills.
  int status = -1;
  std::string message;
  std::vector<double> coordinates, values, triangles;
  int nv = -1, ccols = -1, nval = -1, vcols = -1, nt = -1, tcols = -1;
};

Result query(const char* text, int mode) {
  Result r;
  // The pointers start null, so a block that the mode does not return leaves its vector empty.
  double* c = nullptr;
  double* v = nullptr;
  int* t = nullptr;
  char msg[4096] = " ";
  // A mutable copy of the text; the + 1 takes the terminating zero along.
  std::vector<char> expr(text, text + std::strlen(text) + 1);
  testing::internal::CaptureStdout();
  get_vl_result_(expr.data(), &mode, &c, &r.nv, &r.ccols, &v, &r.nval, &r.vcols, &t, &r.nt, &r.tcols, msg,
                 &r.status);
  testing::internal::GetCapturedStdout();
  r.message = msg;
  // The arrays are stored by columns, so entry i of column j is at j * rows + i. They must be
  // copied before the blocks are released below.
  if (c) r.coordinates.assign(c, c + r.nv * r.ccols);
  if (v) r.values.assign(v, v + r.nval);
  if (t) r.triangles.assign(t, t + r.nt * r.tcols);
  delete_ptr_(c);
  delete_ptr_(v);
  delete_ptr_(t);
  return r;
}

class Results : public HostSession {};

// Without a session nothing has been captured; the line under the message says what ended it.
TEST_F(Results, WithoutSessionNothingHasBeenCaptured) {
  const std::string byError =
      "The last call's error ended the session and discarded its definitions: run a program with vl_exec first.";
  const struct {
    const char* program;
    const char* query;  // run first, when not null
    bool end;           // vl_end after them
    std::string hint;
  } cases[] = {
      {"number a = 1;", nullptr, true, "vl_end ended the session: run a program with vl_exec first."},
      {"print(zz);", nullptr, false, byError},
      {"border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(c(10));", "x); y", false, byError},
  };
  for (const auto& c : cases) {
    // The status is not checked, because the second program is meant to fail.
    run(c.program);
    if (c.query) {
      // The program of this case succeeds; it is the faulty query that ends the session, and the
      // hint must be the same as after a failed program.
      EXPECT_EQ(query(c.query, 1).status, 1) << c.query;
    }
    if (c.end) delete_scilabana_(nullptr);
    const Result r = query("u", 1);
    EXPECT_EQ(r.status, 1) << c.program;
    EXPECT_EQ(r.message, "None data has been capted !!!\r\n" + c.hint + "\r\n") << c.program;
  }
}

TEST_F(Results, BothGiveTheMeshAndTheValuesAtItsVertices) {
  disc();
  const Grid& g = *analyser().activeMesh;
  const Result r = query("x", 3);
  ASSERT_EQ(r.status, 0) << r.message;
  ASSERT_EQ(r.nv, g.nv);
  EXPECT_EQ(r.ccols, 3);
  EXPECT_EQ(r.nt, g.nt);
  EXPECT_EQ(r.tcols, 5);
  ASSERT_EQ(r.nval, g.nv);
  EXPECT_EQ(r.vcols, 1);
  for (int i = 0; i < g.nv; ++i) {
    // The first column numbers the vertices from 0, whereas the triangles below refer to them from
    // 1: the vertex numbered 0 here is written as 1 there.
    EXPECT_EQ(r.coordinates[i], i);
    EXPECT_EQ(r.coordinates[g.nv + i], g.v[i].x);
    EXPECT_EQ(r.coordinates[2 * g.nv + i], g.v[i].y);
    EXPECT_EQ(r.values[i], r.coordinates[g.nv + i]);
  }
  std::set<double> used;
  for (int k = 0; k < g.nt; ++k) {
    EXPECT_EQ(r.triangles[k], k);
    for (int j = 1; j <= 3; ++j) {
      const double n = r.triangles[j * g.nt + k];
      EXPECT_EQ(n, g.number(g.t[k].v[j - 1]) + 1);
      used.insert(n);
    }
    EXPECT_EQ(r.triangles[4 * g.nt + k], 0);
  }
  // The smallest and largest numbers used are 1 and nv, so the references span the coordinate rows
  // exactly.
  EXPECT_EQ(*used.begin(), 1);
  EXPECT_EQ(*used.rbegin(), g.nv);
  EXPECT_EQ(engine::plotCapture, nullptr) << "the capture goes to the host";
}

TEST_F(Results, AP2ArrayGivesItsValuesTheirPointsAndTheQuarters) {
  disc();
  ASSERT_EQ(run("femp2 q = x*x - 3*x*y + y;"), 0) << lastMessage;
  const Grid& g = *analyser().activeMesh;
  // A P2 array has one value per vertex and one per edge; the rows of the vertices come first.
  const int n = g.nv + g.ne;
  const Result r = query("q", 3);
  ASSERT_EQ(r.status, 0) << r.message;
  ASSERT_EQ(r.nv, n);
  ASSERT_EQ(r.nval, n);
  ASSERT_EQ(r.nt, 4 * g.nt);
  for (int i = 0; i < n; ++i) {
    const double x = r.coordinates[n + i], y = r.coordinates[2 * n + i];
    EXPECT_EQ(r.coordinates[i], i);
    // The expression is quadratic, so P2 values match it at the edge points too, up to rounding.
    EXPECT_NEAR(r.values[i], x * x - 3 * x * y + y, 1e-14) << i;
    if (i < g.nv) {
      EXPECT_EQ(x, g.v[i].x);
      EXPECT_EQ(y, g.v[i].y);
    }
  }
  // The quarters: counterclockwise, a quarter of their triangle's area each.
  const int m = r.nt;
  auto at = [&](int k, int j) {
    // Triangle entries count from 1, coordinate rows from 0.
    const int row = int(r.triangles[j * m + k]) - 1;
    return std::array<double, 2>{r.coordinates[n + row], r.coordinates[2 * n + row]};
  };
  for (int k = 0; k < m; ++k) {
    const std::array<double, 2> a = at(k, 1), b = at(k, 2), c = at(k, 3);
    const double area = ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
    // The signed area is positive only for counterclockwise corners. Each triangle's quarters are
    // consecutive: k = 4 to 7 all belong to triangle 1.
    EXPECT_NEAR(area, g.t[k / 4].area / 4, 1e-14) << k;
  }
  const Result values = query("q", 1);
  ASSERT_EQ(values.status, 0);
  EXPECT_EQ(values.values, r.values);
}

TEST_F(Results, ValuesOfAnArrayAndMeshOnly) {
  disc();
  ASSERT_EQ(run("femp1 u = x*y + 2;"), 0);
  const Grid& g = *analyser().activeMesh;
  const Result values = query("u", 1);
  ASSERT_EQ(values.status, 0);
  ASSERT_EQ(values.nval, g.nv);
  EXPECT_TRUE(values.coordinates.empty());
  for (int i = 0; i < g.nv; ++i) EXPECT_DOUBLE_EQ(values.values[i], g.v[i].x * g.v[i].y + 2);
  // No such name is defined, yet the call succeeds: in mode 2 the text does not matter.
  const Result mesh = query("ignored", 2);
  ASSERT_EQ(mesh.status, 0);
  EXPECT_EQ(mesh.nv, g.nv);
  EXPECT_TRUE(mesh.values.empty());
}

TEST_F(Results, RefusedQueriesKeepTheSession) {
  ASSERT_EQ(run("number kept = 1;"), 0);
  // A session exists but has no mesh, which gives a different message from having no session.
  Result before = query("0", 2);
  EXPECT_EQ(before.status, 1);
  EXPECT_EQ(before.message, "No mesh has been built yet\r\n");
  disc();
  // A mesh name alone compiles but captures no values. That is a refusal, not an error, so the
  // number defined earlier can still be printed.
  Result mesh = query("th", 1);
  EXPECT_EQ(mesh.status, 1);
  EXPECT_EQ(mesh.message, "Nothing has been captured: the text gives no value on a mesh\r\n");
  EXPECT_TRUE(mesh.values.empty());
  EXPECT_NE(velmora::Session::byDefault().analyser.get(), nullptr);
  EXPECT_EQ(run("print(kept);"), 0);
}

TEST_F(Results, AFaultyExpressionEndsTheSession) {
  disc();
  const Result r = query("u +", 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.message.find("*** Velmora compile error ***"), std::string::npos);
  EXPECT_EQ(velmora::Session::byDefault().analyser.get(), nullptr);
}

TEST_F(Results, AMeshNameChoosesTheMesh) {
  disc();
  ASSERT_EQ(run("mesh sq = buildmesh(a(6)); mesh th2 = buildmesh(a(20));"), 0) << lastMessage;
  const Result onSq = query("sq, 2*y", 3);
  ASSERT_EQ(onSq.status, 0) << onSq.message;
  const Result current = query("x", 3);
  ASSERT_EQ(current.status, 0) << current.message;
  // The border of sq has 6 points against 20 for th2, so the vertex counts tell which mesh was
  // used. Without a name it is th2, the last one built.
  EXPECT_LT(onSq.nv, current.nv);
  ASSERT_EQ(onSq.nval, onSq.nv);
  for (int i = 0; i < onSq.nv; ++i) EXPECT_DOUBLE_EQ(onSq.values[i], 2 * onSq.coordinates[2 * onSq.nv + i]);
  for (int i = 0; i < current.nv; ++i) EXPECT_DOUBLE_EQ(current.values[i], current.coordinates[current.nv + i]);
}

TEST_F(Results, TextsThatAreNotExpressionsRunNothing) {
  const std::string file = testing::TempDir() + "velmora_injected.amdba";
  const std::string save = "savemesh(th, \"" + file + "\")";
  // Most of these try to close the surrounding text early or append a statement; the others are
  // incomplete expressions or plain statements.
  const std::string texts[] = {
      "x); " + save + "; (1", "x; " + save, save, "x, " + save, "x}; " + save + "; {x", "\"f.ps\", x",
      "(x", "x)", "x;", ";", "", "x,", ",x", "x y", "number q = 1", "exit",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Needed in each round, since the previous query ended the session. It also defines th,
    // without which savemesh would fail and the missing file would prove nothing.
    disc();
    const Result r = query(text.c_str(), 1);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find("*** Velmora compile error ***"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("\"" + text + "\""), std::string::npos) << r.message;
    EXPECT_TRUE(r.values.empty());
    EXPECT_EQ(velmora::Session::byDefault().analyser.get(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file)) << "the statement ran";
  }
}

}  // namespace
