/*
 * Locates points in a triangulated square with a hole and checks the triangle, the barycentric
 * weights and the nearest domain point. The fixture inserts the grid points, then links the
 * triangles of the domain by hand, and the searches rely on those links to tell domain from hole.
 * Results are compared by rebuilding the position from the weights, so the tests do not depend on
 * triangle numbering.
 */
#include <gtest/gtest.h>

#include "MeshChecker.h"
#include "mesh/Locate.h"

using namespace zent;

namespace {

// The 4x4 grid of [0,3]² with the middle cell [1,2]² as a hole: sub-domain links as the
// sub-domain search leaves them (null outside the domain).
struct HoledGrid {
  Triangles th{16};
  HoledGrid() {
    std::vector<R2> p;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) p.emplace_back(i, j);
    SetVertices(th, p);
    th.InsertVertices();
    Triangle* prev = nullptr;
    Triangle* first = nullptr;
    for (int k = 0; k < th.nbt; ++k) {
      Triangle& t = th.triangles[k];
      t.link = nullptr;
      if (t.Outside()) continue;
      const R2 g = (t.v[0]->r + t.v[1]->r + t.v[2]->r) / 3;
      // Whichever diagonal cuts the middle cell, both its triangles have their centroid strictly
      // inside it, so both keep a null link.
      if (g.x > 1 && g.x < 2 && g.y > 1 && g.y < 2) continue;
      if (prev) prev->link = &t;
      else first = &t;
      prev = &t;
    }
    // Closing the ring gives the last triangle a non-null link too; otherwise it would count as
    // outside the domain.
    prev->link = first;
  }
  R2 At(int t, const double w[3]) const {
    const Triangle& tr = th.triangles[t];
    return tr.v[0]->r * w[0] + tr.v[1]->r * w[1] + tr.v[2]->r * w[2];
  }
};

}  // namespace

TEST(Locate, InsideInAHoleAndOutsideTheHull) {
  HoledGrid m;
  double w[3];
  const int t = LocateInside(&m.th, 0.5, 0.25, w);
  ASSERT_GE(t, 0);
  EXPECT_NEAR(w[0] + w[1] + w[2], 1, 1e-12);
  for (double x : w) EXPECT_GE(x, 0);
  const R2 p = m.At(t, w);
  EXPECT_NEAR(p.x, 0.5, 1e-6);
  EXPECT_NEAR(p.y, 0.25, 1e-6);
  EXPECT_EQ(LocateInside(&m.th, 1.5, 1.4, w), -1);   // in the hole
  EXPECT_EQ(LocateInside(&m.th, -5, 1.5, w), -1);    // left of the box: clamped, still outside
  EXPECT_EQ(LocateInside(&m.th, 1.5, 40, w), -1);
  EXPECT_EQ(currentMesh, &m.th);

  struct Case {
    R2 p, nearest;
    int inside;
  };
  // The nearest side is by distance: (1.5, 1.4) is 0.4 from y = 1 but 0.5 from x = 1 and x = 2,
  // and 0.6 from y = 2.
  const Case cases[] = {
      {{0.5, 0.25}, {0.5, 0.25}, 1},  // inside: its own position
      {{1.5, 1.4}, {1.5, 1.0}, 0},    // in the hole: onto the hole's nearest side
      {{1.9, 1.5}, {2.0, 1.5}, 0},
      {{-0.1, 1.3}, {0, 1.3}, 0},     // beyond the hull
      {{3.1, 3.1}, {3, 3}, 0},        // beyond a hull corner
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that leaves it unset fails.
    int inside = -1;
    const int k = LocateForInterpolation(&m.th, c.p.x, c.p.y, w, inside);
    ASSERT_GE(k, 0);
    EXPECT_EQ(inside, c.inside) << c.p.x << " " << c.p.y;
    EXPECT_NE(m.th.triangles[k].link, nullptr);
    EXPECT_NEAR(w[0] + w[1] + w[2], 1, 1e-12);
    const R2 q = m.At(k, w);
    EXPECT_NEAR(q.x, c.nearest.x, 1e-6) << c.p.x << " " << c.p.y;
    EXPECT_NEAR(q.y, c.nearest.y, 1e-6) << c.p.x << " " << c.p.y;
  }
}

TEST(Locate, NearestHullPointBeyondACornerIsTheCorner) {
  HoledGrid m;
  const struct {
    R2 p, nearest;
  } cases[] = {{{-0.1, -0.1}, {0, 0}}, {{3.1, -0.12}, {3, 0}}, {{1.3, -0.1}, {1.3, 0}}, {{-0.1, 2.5}, {0, 2.5}}};
  for (const auto& c : cases) {
    const I2 p = m.th.toI2(c.p);
    Icoor2 dete[3];
    Triangle* t = m.th.FindTriangleContaining(p, dete);
    ASSERT_TRUE(t->Outside());
    double a, b;
    const SideRef e = m.th.NearestBoundaryEdge(p, t, a, b);
    EXPECT_NEAR(a + b, 1, 1e-12);
    // The weights follow the two ends of the returned side: (1.3, 0) is 0.7 of (1, 0) plus 0.3 of
    // (2, 0). Beyond a corner one weight falls to 0.
    const R2 q = e.EdgeVertex(0)->r * a + e.EdgeVertex(1)->r * b;
    EXPECT_NEAR(q.x, c.nearest.x, 1e-6) << c.p.x << " " << c.p.y;
    EXPECT_NEAR(q.y, c.nearest.y, 1e-6) << c.p.x << " " << c.p.y;
  }
}
