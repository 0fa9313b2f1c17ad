#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "MeshChecker.h"
#include "mesh/QuadTree.h"

using namespace zent;

namespace {

int FiniteTriangles(const Triangles& th) {
  int n = 0;
  for (int i = 0; i < th.nbt; ++i) n += !th.triangles[i].Outside();
  return n;
}

// Insertion may move the records around while it works: each one ends where it was given, with
// its triangle holding it at its corner and the quadtree finding it at its position.
void ExpectVerticesWhereGiven(Triangles& th, const std::vector<R2>& pts, bool inserted) {
  for (int k = 0; k < int(pts.size()); ++k) {
    SCOPED_TRACE(k);
    const Vertex& v = th.vertices[k];
    ASSERT_EQ(v.r.x, pts[size_t(k)].x);
    ASSERT_EQ(v.r.y, pts[size_t(k)].y);
    if (!inserted) continue;
    ASSERT_TRUE(v.hasTriangle());
    ASSERT_EQ(v.t->v[v.tIndex], &v);
    ASSERT_EQ(th.quadtree->FindNearestVertex(v.i.x, v.i.y), &v);
  }
}

struct SmallCase {
  const char* name;
  std::vector<R2> pts;
  int finite;  // finite triangles expected; the fatal code when fatal is set
  bool fatal;
};

}  // namespace

TEST(Delaunay, SmallInputsGiveTheirTriangleCountsOrTheirFatalCode) {
  const std::vector<SmallCase> cases = {
      {"three points", {{0, 0}, {1, 0}, {0, 1}}, 1, false},
      {"square and its diagonal", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, false},
      {"point on a hull side", {{0, 0}, {2, 0}, {1, 2}, {1, 0}}, 2, false},
      {"point inside", {{0, 0}, {2, 0}, {1, 2}, {1, 0.5}}, 3, false},
      {"square with centre", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}, 4, false},
      {"points on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 5}}, 998, true},
      {"two points", {{0, 0}, {1, 1}}, 998, true},
      {"duplicated point", {{0, 0}, {1, 0}, {0, 1}, {1, 0}}, 5, true},
      {"duplicated points in a square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}}, 5, true},
  };
  for (const SmallCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Several insertion orders: the start of the permutation comes from rand.
    for (int round = 0; round < 6; ++round) {
      Triangles th(int(c.pts.size()));
      SetVertices(th, c.pts);
      std::string msg;
      const int code = FatalCode([&] { th.InsertVertices(); }, &msg);
      ExpectVerticesWhereGiven(th, c.pts, false);
      if (c.fatal) {
        EXPECT_EQ(code, c.finite) << msg;
        continue;
      }
      ASSERT_EQ(code, -1) << msg;
      EXPECT_EQ(th.nbt, 2 * th.nbv - 2);
      EXPECT_EQ(FiniteTriangles(th), c.finite);
      EXPECT_EQ(CheckTriangulation(th, true), std::vector<std::string>());
    }
  }
}

TEST(Delaunay, DuplicatedPointReportsTheDoublePointOnStandardError) {
  Triangles th(4);
  SetVertices(th, {{0, 0}, {1, 0}, {0.3, 0.3}, {0.3, 0.3}});
  testing::internal::CaptureStderr();
  const int code = FatalCode([&] { th.InsertVertices(); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 5);
  EXPECT_NE(err.find("Bug double points in"), std::string::npos) << err;
}

TEST(Delaunay, CollinearPointsSayAline) {
  Triangles th(4);
  SetVertices(th, {{0, 1}, {1, 1}, {3, 1}, {2, 1}});
  testing::internal::CaptureStderr();
  EXPECT_EQ(FatalCode([&] { th.InsertVertices(); }), 998);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(" All the vertices are aline "), std::string::npos);
}

// Inserts the points one by one with the kernel's steps, checking the mesh after every split
// and after the swaps that follow it.
TEST(Delaunay, AdjacencyStaysSymmetricAfterEveryInsertionAndSwap) {
  std::vector<R2> pts = {{-2, -2}, {5, -2}, {1.5, 6}};  // an enclosing triangle first
  for (const R2& p : RandomPoints(60, 7)) pts.push_back(p);
  for (const R2& p : GridPoints(4)) pts.push_back(p * (1.0 / 3));  // co-circular quadruples
  Triangles th(int(pts.size()));
  SetVertices(th, pts);
  th.nbv = 3;
  th.InsertVertices();
  ASSERT_EQ(CheckTriangulation(th, true), std::vector<std::string>());
  for (int k = 3; k < int(pts.size()); ++k) {
    SCOPED_TRACE(k);
    Vertex& s = th.vertices[k];
    th.nbv = k + 1;
    s.i = th.toI2(s.r);
    Icoor2 dete[3];
    Triangle* t = th.FindTriangleContaining(s.i, dete);
    ASSERT_FALSE(t->Outside());
    for (int j = 0; j < 3; ++j) EXPECT_GE(dete[j], 0);
    EXPECT_EQ(dete[0] + dete[1] + dete[2], Icoor2(t->det));
    th.quadtree->AddVertex(s);
    th.SplitTriangleAt(s, *t, dete);
    ASSERT_EQ(CheckTriangulation(th, false), std::vector<std::string>());
    th.OptimAroundVertex(s, 1);
    ASSERT_EQ(CheckTriangulation(th, true), std::vector<std::string>());
  }
  EXPECT_EQ(th.nbt, 2 * th.nbv - 2);
}

TEST(Delaunay, RandomAndGridInputsAreDelaunay) {
  const std::vector<std::vector<R2>> inputs = {RandomPoints(3000, 1), RandomPoints(500, 2), GridPoints(40),
                                               GridPoints(7)};
  for (const auto& pts : inputs) {
    Triangles th(int(pts.size()));
    SetVertices(th, pts);
    th.InsertVertices();
    EXPECT_EQ(th.nbt, 2 * th.nbv - 2);
    EXPECT_EQ(CheckTriangulation(th, true), std::vector<std::string>());
    ExpectVerticesWhereGiven(th, pts, true);
  }
}

TEST(Delaunay, PointOnAFiniteSideIsSwappedAtOnce) {
  // The last point lies on the inner side (0,0)-(2,0) of a kite.
  Triangles th(5);
  SetVertices(th, {{0, 0}, {2, 0}, {1, 2}, {1, -2}, {1, 0}});
  th.nbv = 4;
  th.InsertVertices();
  Vertex& s = th.vertices[4];
  th.nbv = 5;
  s.i = th.toI2(s.r);
  Icoor2 dete[3];
  Triangle* t = th.FindTriangleContaining(s.i, dete);
  EXPECT_EQ((dete[0] == 0) + (dete[1] == 0) + (dete[2] == 0), 1);
  th.SplitTriangleAt(s, *t, dete);
  EXPECT_EQ(CheckTriangulation(th, false), std::vector<std::string>());  // no flat triangle is left
  EXPECT_EQ(FiniteTriangles(th), 4);
}

TEST(Delaunay, KernelGuardsRaiseTheirCodes) {
  Triangles th(4);
  SetVertices(th, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  th.InsertVertices();
  Vertex extra;
  extra.i = th.toI2(R2(0.2, 0.2));
  Icoor2 dete[3];
  Triangle* t = th.FindTriangleContaining(extra.i, dete);
  // Triangle array full: every vertex slot is already used.
  EXPECT_EQ(FatalCode([&] { th.SplitTriangleAt(extra, *t, dete); }), 999);
  // A finite triangle of the wrong sign.
  const double saved = t->det;
  t->det = -saved;
  EXPECT_EQ(FatalCode([&] { th.SplitTriangleAt(extra, *t, dete); }), 3);
  t->det = saved;

  // Location without a usable start: the quadtree's vertices have no triangle yet.
  Triangles fresh(3);
  SetVertices(fresh, {{0, 0}, {1, 0}, {0, 1}});
  fresh.SetInCoor();
  fresh.MakeQuadTree();
  testing::internal::CaptureStderr();
  EXPECT_EQ(FatalCode([&] { fresh.FindTriangleContaining(I2(5, 5), dete); }), 7777);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ReMakeTriangleContainingTheVertex"), std::string::npos);
  Triangles empty(3);
  empty.quadtree = new QuadTree(&empty, 0);
  EXPECT_EQ(FatalCode([&] { empty.FindTriangleContaining(I2(5, 5), dete); }), 7777);
}

namespace {

// Two triangles (s1, sa, sb) and (s2, sb, sa) glued on side 0.
struct Quad {
  Vertex v[4];  // s1, sa, sb, s2
  Triangle t1, t2;
  Quad(I2 s1, I2 sa, I2 sb, I2 s2, const Metric& m1, const Metric& m2) {
    const I2 p[4] = {s1, sa, sb, s2};
    for (int k = 0; k < 4; ++k) v[k].i = p[k];
    v[0].m = m1;
    v[3].m = m2;
    t1.v[0] = &v[0], t1.v[1] = &v[1], t1.v[2] = &v[2];
    t2.v[0] = &v[3], t2.v[1] = &v[2], t2.v[2] = &v[1];
    t1.det = double(det(s1, sa, sb));
    t2.det = double(det(s2, sb, sa));
    t1.Glue(0, &t2, 0);
    // the outer sides are rim sides here
  }
};

}  // namespace

TEST(Delaunay, AnisotropicCriterionAgreesWithIsotropicUnderIsotropicMetrics) {
  std::mt19937 g(3);
  std::uniform_int_distribution<int> u(0, 1 << 20);
  int swaps = 0, tested = 0;
  for (int n = 0; n < 4000; ++n) {
    const I2 s1(u(g), u(g)), sa(u(g), u(g)), sb(u(g), u(g)), s2(u(g), u(g));
    if (det(s1, sa, sb) <= 0 || det(s2, sb, sa) <= 0 || det(s1, sa, s2) <= 0 || det(s2, sb, s1) <= 0) continue;
    // Nearly isotropic, so that the metric computation runs rather than the exact isotropic rule.
    Metric m1 = Metric::Isotropic(0.5 + n % 7), m2 = Metric::Isotropic(2.0 + n % 3);
    m1.a22 *= 1 + 1e-12;
    m2.a11 *= 1 + 1e-12;
    Quad iso(s1, sa, sb, s2, m1, m2), aniso(s1, sa, sb, s2, m1, m2);
    const bool a = SwapIfBetter(iso.t1, 0, 1);
    const bool b = SwapIfBetter(aniso.t1, 0, 0);
    ++tested;
    swaps += a;
    EXPECT_EQ(a, b) << n;
  }
  EXPECT_GT(tested, 300);
  EXPECT_GT(swaps, 50);
  EXPECT_LT(swaps, tested - 50);
}

TEST(Delaunay, SwapTestHonoursFlags) {
  // s2 inside the circle of (s1, sa, sb): the isotropic rule swaps.
  const I2 s1(0, 0), sa(1000, -100), sb(1000, 100), s2(1005, 0);
  {
    Quad q(s1, sa, sb, s2, Metric(), Metric());
    q.t1.SetFlag(0, LockedSide, true);
    const int before = NbUnSwap;
    EXPECT_FALSE(SwapIfBetter(q.t1, 0, 1));
    EXPECT_EQ(NbUnSwap, before);
    EXPECT_EQ(q.t1.v[2], &q.v[2]);
  }
  {
    Quad q(s1, sa, sb, s2, Metric(), Metric());
    EXPECT_TRUE(SwapIfBetter(q.t1, 0, 1));
    // The diagonal is now s1-s2 and both triangles stay counter-clockwise.
    for (const Triangle* t : {&q.t1, &q.t2}) EXPECT_EQ(t->det, double(det(t->v[0]->i, t->v[1]->i, t->v[2]->i)));
    EXPECT_GT(q.t1.det, 0);
    EXPECT_GT(q.t2.det, 0);
    EXPECT_EQ(q.t1.adj[NextEdge[0]], &q.t2);
  }
  {
    // Far away s2: refused, counted, and marked on both sides.
    Quad q(s1, sa, sb, I2(3000, 0), Metric(), Metric());
    const int before = NbUnSwap;
    EXPECT_FALSE(SwapIfBetter(q.t1, 0, 1));
    EXPECT_EQ(NbUnSwap, before + 1);
    EXPECT_TRUE(q.t1.side[0] & NoSwapMark);
    EXPECT_TRUE(q.t2.side[0] & NoSwapMark);
  }
}
