#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "MeshChecker.h"
#include "mesh/QuadTree.h"
#include "mesh/SetOfEdges.h"

using namespace zent;

namespace {

Triangles& WithPositions(Triangles& th, const std::vector<I2>& p) {
  th.nbv = int(p.size());
  for (int k = 0; k < th.nbv; ++k) th.vertices[k].i = p[k];
  return th;
}

}  // namespace

TEST(QuadTree, NearestVertexRules) {
  {
    Triangles th(4);
    QuadTree q(&WithPositions(th, {{77, 123}}));
    for (I2 p : {I2(0, 0), I2(8388608, 8388608), I2(77, 123), I2(-5, 1 << 29)})
      EXPECT_EQ(q.FindNearestVertex(p.x, p.y), &th.vertices[0]);
  }
  {
    Triangles th(4);
    QuadTree q(&th, 0);
    EXPECT_EQ(q.FindNearestVertex(1, 1), nullptr);
  }
  const int far = 1 << 22;
  Triangles th(8);
  QuadTree q(&WithPositions(th, {{10, 10}, {11, 10}, {10, 11}, {11, 11}, {far + 1, 10}}));
  // The point's own leaf holds the four near the origin: its best one wins over a nearer vertex
  // in the neighbouring box.
  EXPECT_EQ(q.FindNearestVertex(far - 2, 10), &th.vertices[1]);
  // Toward an absent child the whole box is searched for the nearest vertex.
  EXPECT_EQ(q.FindNearestVertex(far + 5, far + 5), &th.vertices[3]);
  // Adding a vertex already present keeps one entry.
  const int added = q.NbVerticesAdded;
  q.AddVertex(th.vertices[4]);
  EXPECT_EQ(q.NbVerticesAdded, added);
}

TEST(QuadTree, EveryVertexIsFoundAtItsOwnPosition) {
  std::mt19937 g(5);
  std::uniform_int_distribution<int> u(0, 8388608);
  Triangles th(2000);
  std::vector<I2> p(2000);
  for (I2& a : p) a = I2(u(g) & ~0xff, u(g) & ~0xff);  // coarse positions: leaves split deep
  for (int k = 0; k < 500; ++k) p[k] = I2(p[k + 500].x + 1, p[k + 500].y);
  QuadTree q(&WithPositions(th, p));
  for (const I2& a : p) {
    const Vertex* v = q.FindNearestVertex(a.x, a.y);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->i, a);
  }
}

// A vertex taken out and added again at a new position is found there and no longer at the old
// one, whose nearest vertex becomes the one left beside it; the other vertices stay found.
TEST(QuadTree, VerticesMoveByRemovalAndAddition) {
  std::mt19937 g(7);
  std::uniform_int_distribution<int> u(0, 8388608);
  Triangles th(600);
  std::vector<I2> p(600);
  for (I2& a : p) a = I2(u(g), u(g));
  QuadTree q(&WithPositions(th, p));
  for (int k = 0; k < 600; k += 3) {
    Vertex& v = th.vertices[k];
    q.RemoveVertex(v);
    EXPECT_NE(q.FindNearestVertex(v.i.x, v.i.y), &v) << k;
    v.i = I2(p[size_t(k)].x ^ 0x400000, p[size_t(k)].y ^ 0x1000);
    q.AddVertex(v);
  }
  for (int k = 0; k < 600; ++k) {
    const Vertex& v = th.vertices[k];
    ASSERT_EQ(q.FindNearestVertex(v.i.x, v.i.y), &v) << k;
    if (k % 3 == 0) {
      const Vertex* w = q.FindNearestVertex(p[size_t(k)].x, p[size_t(k)].y);
      ASSERT_NE(w, nullptr);
      EXPECT_NE(w, &v) << k;
    }
  }
}

TEST(QuadTree, FiveVerticesAtOnePositionStopWithAnError) {
  Triangles th(6);
  WithPositions(th, {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}});
  testing::internal::CaptureStderr();
  EXPECT_EQ(FatalCode([&] { QuadTree q(&th); }), 5001);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the check's own text stays inside
  // Four at one place and a fifth one grid step away are separated.
  WithPositions(th, {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {6, 5}});
  QuadTree q(&th);
  EXPECT_EQ(q.FindNearestVertex(7, 5), &th.vertices[4]);
}

TEST(QuadTree, TooCloseInTheMetric) {
  Triangles th(4);
  WithPositions(th, {{100, 100}, {1000, 100}});
  th.vertices[0].r = R2(0, 0);
  th.vertices[1].r = R2(1, 0);
  QuadTree q(&th);
  Vertex c;
  c.i = I2(120, 100);
  c.r = R2(0.02, 0);
  EXPECT_EQ(q.FindTooClose(c, 0.5, 500, 500), &th.vertices[0]);
  EXPECT_EQ(q.FindTooClose(c, 0.01, 500, 500), nullptr);  // metric distance 0.02
  EXPECT_EQ(q.FindTooClose(c, 0.5, 10, 10), nullptr);     // outside the box of search
}

TEST(SetOfEdges4, OrderedKeysAndNumbering) {
  SetOfEdges4 s(4, 3);
  EXPECT_EQ(s.add(2, 5), 0);
  EXPECT_EQ(s.find(5, 2), -1);
  EXPECT_EQ(s.find(2, 5), 0);
  EXPECT_EQ(s.addOrdered(7, 1), 1);
  EXPECT_EQ(s.findOrdered(1, 7), 1);
  EXPECT_EQ(s.addOrdered(5, 2), 0);
  EXPECT_EQ(s.findOrdered(5, 2), 0);
  EXPECT_EQ(s.add(-4, 3), 2);  // chains hash |i|
  EXPECT_EQ(s.find(-4, 3), 2);
  EXPECT_EQ(s.nb(), 3);
  EXPECT_EQ(s.i(1), 1);
  EXPECT_EQ(s.j(1), 7);
}

TEST(SetOfEdges4, OverflowAndMissingHeadsRaise888) {
  SetOfEdges4 s(2, 2);
  s.add(0, 1);
  s.add(1, 2);
  EXPECT_EQ(s.add(0, 1), 0);  // present pairs need no room
  testing::internal::CaptureStderr();
  EXPECT_EQ(FatalCode([&] { s.add(3, 4); }), 888);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("overflow de la pile 2 2"), std::string::npos);
  SetOfEdges4 headless(4, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(FatalCode([&] { headless.add(1, 2); }), 888);
  EXPECT_EQ(FatalCode([&] { headless.find(1, 2); }), 888);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("plus de tete de liste"), std::string::npos);
}
