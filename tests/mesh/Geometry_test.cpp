/*
 * Builds Geometry objects from small borders and from one hand-made host mesh, then checks what
 * construction derives: vertex kinds, curves, tangents, adjacency and sub-domains. Borders go
 * through ConstGeometry, while the host mesh goes through the Triangles constructor, which leaves
 * its geometry in Gh. Failing input runs inside FatalCode, which returns the raised code, with
 * standard error captured around it. Verbosity is global, so a test that changes it must restore
 * it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "BorderFixture.h"
#include "MeshChecker.h"
#include "mesh/MeshGeom.h"

using namespace zent;

namespace {

// The member initialiser reads the old verbosity before the constructor body overwrites it, and
// the destructor restores it even if the build in between throws.
struct VerbosityScope {
  int saved = verbosity;
  explicit VerbosityScope(int v) { verbosity = v; }
  ~VerbosityScope() { verbosity = saved; }
};

std::unique_ptr<Geometry> Build(const Border& b) { return std::unique_ptr<Geometry>(ConstGeometry(b.data())); }

// Reads the size back from an isotropic metric, where a11 is 1/h²: a11 = 0.25 gives h = 2.
double Size(const Metric& m) { return 1 / std::sqrt(m.a11); }

}  // namespace

TEST(Geometry, SquareHasFourCornersFourCurvesAndSideSizedMetrics) {
  Border b;
  b.polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1);
  auto G = Build(b);
  EXPECT_EQ(G->name, "VELMORA.gh");
  EXPECT_EQ(G->NbCurves, 4);
  ASSERT_EQ(G->nbe, 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(G->vertices[i].kind & Corner);
    EXPECT_DOUBLE_EQ(Size(G->vertices[i].m), 2);
    EXPECT_EQ(G->vertices[i].m.a21, 0);
    const GeomEdge& e = G->edges[i];
    EXPECT_EQ(e.flag & (TangentA | TangentB), 0);  // corners take no tangent
    // Edge i runs from vertex i to i + 1, so its end 1 meets end 0 of the next edge. The modulo
    // closes the loop: edge 0 has edge 3 before it.
    EXPECT_EQ(e.Adj[1], &G->edges[(i + 1) % 4]);
    EXPECT_EQ(e.AdjEnd[1], 0);
    EXPECT_EQ(e.Adj[0], &G->edges[(i + 3) % 4]);
    const R2 mid = e.F(0.5), expected = (e.v[0]->r + e.v[1]->r) * 0.5;
    EXPECT_DOUBLE_EQ(mid.x, expected.x);
    EXPECT_DOUBLE_EQ(mid.y, expected.y);
  }
  std::set<int> curves;
  for (int i = 0; i < 4; ++i) curves.insert(G->edges[i].CurveNumber);
  EXPECT_EQ(curves.size(), 4u);
  ASSERT_EQ(G->NbSubDomains, 1);
  EXPECT_EQ(G->subdomains[0].edge, &G->edges[3]);
  EXPECT_EQ(G->subdomains[0].sens, 1);
  EXPECT_EQ(G->subdomains[0].ref, 1);
}

TEST(Geometry, PolygonalCircleIsOneClosedCurveWithCubicEdges) {
  Border b;
  b.polygon(CirclePoints(24, 1), 3);
  for (int level : {4, 5}) {
    SCOPED_TRACE(level);
    testing::internal::CaptureStdout();
    std::unique_ptr<Geometry> G;
    {
      VerbosityScope v(level);
      G = Build(b);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const bool warned =
        out.find("    Warning: Curve 1 without required vertex so the vertex 0 become required ") != std::string::npos;
    EXPECT_EQ(warned, level > 4);
    EXPECT_NE(out.find("    End ReadGeometry: Number of curves in geometry is 1"), std::string::npos);
    EXPECT_EQ(G->NbCurves, 1);
    // Each vertex turns by 360/24 = 15 degrees, too little for a corner, so the closed curve has
    // no natural start and vertex 0 is made Required.
    EXPECT_EQ(G->vertices[0].kind, Required);
    for (int i = 1; i < G->nbv; ++i) EXPECT_EQ(G->vertices[i].kind, 0) << i;
    for (int k = 0; k < G->nbe; ++k) {
      const GeomEdge& e = G->edges[k];
      ASSERT_EQ(e.flag & (TangentA | TangentB), TangentA | TangentB) << k;
      // The cubic through the tangents bulges to the circle, far closer than the chord.
      const R2 p = e.F(0.5);
      // The chord's middle lies at cos(7.5°) = 0.9914 from the centre, 0.0086 short of the circle,
      // so this tolerance rejects a straight edge.
      EXPECT_NEAR(std::sqrt((p, p)), 1, 2e-3) << k;
      double curvature;
      const R2 t = e.TangentAndCurvature(0.5, curvature);
      EXPECT_NEAR((t, t), 1, 1e-9);
      EXPECT_NEAR(std::abs(cross(t, p)), 1, 1e-2);  // tangent orthogonal to the radius
      EXPECT_NEAR(curvature, 1, 0.05);
    }
  }
}

TEST(Geometry, VertexKindsFollowAnglesAndReferences) {
  struct Case {
    const char* name;
    R2 middle;  // the common vertex of (0,0)-middle-(2,0)
    int ref2;
    int kind;
  };
  // The angle is the change of direction at the middle vertex: through (1, tan 10°) the line
  // climbs 10 degrees then falls 10, a turn of 20.
  const Case cases[] = {
      {"straight, same reference", {1, 0}, 1, 0},
      {"straight, two references", {1, 0}, 2, Required},
      {"turn of 45 degrees", {1, 1}, 1, Corner},
      {"turn of 20 degrees (below 30)", {1, std::tan(10 * M_PI / 180)}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Border b;
    b.point(0, 0);
    b.point(c.middle.x, c.middle.y);
    b.point(2, 0);
    b.segment(0, 1, 1);
    b.segment(1, 2, c.ref2);
    auto G = Build(b);
    EXPECT_EQ(G->vertices[1].kind, c.kind);
    EXPECT_TRUE(G->vertices[0].kind & Corner);  // open ends
    EXPECT_TRUE(G->vertices[2].kind & Corner);
  }
}

TEST(Geometry, SubDomainSignGivesItsSide) {
  Border b;
  b.polygon(UnitSquare(), 1, false);
  // Each entry is a segment index whose sign picks the side: -3 gives edge 3 with sens -1. Zero
  // has no negative and gives sens 1. The position in the list sets ref, so the third entry gets
  // 3.
  b.lastEdge = {-3, 0, 2};
  auto G = Build(b);
  ASSERT_EQ(G->NbSubDomains, 3);
  EXPECT_EQ(G->subdomains[0].edge, &G->edges[3]);
  EXPECT_EQ(G->subdomains[0].sens, -1);
  EXPECT_EQ(G->subdomains[1].edge, &G->edges[0]);
  EXPECT_EQ(G->subdomains[1].sens, 1);
  EXPECT_EQ(G->subdomains[2].ref, 3);
}

TEST(Geometry, BadBordersRaiseTheirCodes) {
  struct Case {
    const char* name;
    Border border;
    int code;
    const char* diagnostic;
  };
  Border zero;
  zero.polygon(UnitSquare(), 1);
  zero.point(1, 1);
  // The square uses segments 0 to 3, so this one has index 4, the number the message prints.
  zero.segment(2, 4);  // from (1,1) to its copy
  Border pointsOnly;
  for (const R2& p : UnitSquare()) pointsOnly.point(p.x, p.y);
  Case cases[] = {
      {"zero-length segment", zero, 1, "The length  of 4th Egde is 0 "},
      {"points without segment", pointsOnly, 104, "Geometry without edges"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    const int code = FatalCode([&] { Build(c.border); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    EXPECT_NE(err.find(c.diagnostic), std::string::npos) << err;
  }
}

namespace {

// Two-by-two cells of the unit square, cut into triangles; labels 1 on the left half, 2 on the right.
struct TwoLabelSquare {
  // Stored by columns: nv abscissas, nv ordinates, then nv labels. tri likewise holds nt first
  // corners, nt second, nt third, then nt triangle labels.
  std::vector<double> xyl;
  std::vector<int32_t> tri;
  int nv = 9, nt = 8;
  TwoLabelSquare() {
    xyl.resize(3 * nv);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const int v = 3 * j + i;
        xyl[v] = 0.5 * i;
        xyl[nv + v] = 0.5 * j;
        xyl[2 * nv + v] = 7;
      }
    std::vector<std::array<int, 4>> t;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        // The lower left cell (i = j = 0) has a, b, c, d = 1, 2, 5, 4, giving the counterclockwise
        // triangles 1-2-5 and 1-5-4.
        const int a = 3 * j + i + 1, b = a + 1, c = a + 4, d = a + 3;  // 1-based
        t.push_back({a, b, c, i + 1});
        t.push_back({a, c, d, i + 1});
      }
    tri.resize(4 * nt);
    for (int k = 0; k < nt; ++k)
      for (int c = 0; c < 4; ++c) tri[c * nt + k] = t[k][c];
  }
};

}  // namespace

TEST(Geometry, FromMeshWithTwoLabelsKeepsTheInterface) {
  TwoLabelSquare s;
  Triangles th(s.nv, s.xyl.data(), s.nt, s.tri.data());
  const Geometry& G = *th.Gh;
  EXPECT_EQ(G.name, "cons from: ");
  EXPECT_EQ(G.nbe, 10);  // eight boundary edges and the two interface edges
  EXPECT_EQ(th.nbe, 10);
  EXPECT_EQ(G.nbv, 9);
  ASSERT_EQ(G.NbSubDomains, 2);
  EXPECT_EQ(G.subdomains[0].ref, 1);
  EXPECT_EQ(G.subdomains[1].ref, 2);
  int interface = 0;
  for (int i = 0; i < th.nbe; ++i) {
    const Edge& e = th.edges[i];
    EXPECT_EQ(e.on, &G.edges[i]);
    // Exact comparison works because 0.5 * i is exact in binary. No boundary edge has both ends at
    // x = 0.5, so interface edges alone are counted.
    interface += e.v[0]->r.x == 0.5 && e.v[1]->r.x == 0.5;
  }
  EXPECT_EQ(interface, 2);
  // Six boundary curves between the corners and the interface ends, and the interface.
  EXPECT_EQ(G.NbCurves, 7);
  EXPECT_EQ(th.NbSubDomains, 2);
  const auto faults = CheckTriangulation(th, false);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(Geometry, HostMeshesThatCannotBeMadeRaise) {
  struct Case {
    const char* name;
    int corner;  // corner entry changed, -1 none
    int value;
    int code;
  };
  const Case cases[] = {
      {"vertex number 0", 0, 0, 105},
      {"vertex number past the end", 5, 10, 105},
      {"clockwise triangle", -2, 0, 899},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoLabelSquare s;
    // With nt = 8, entry 5 is the first corner of triangle 5, and 10 exceeds the nine vertices. A
    // negative corner takes the swap branch, which turns triangle 1-2-5 into the clockwise 1-5-2.
    if (c.corner >= 0)
      s.tri[c.corner] = c.value;
    else
      std::swap(s.tri[1 * s.nt + 0], s.tri[2 * s.nt + 0]);
    testing::internal::CaptureStderr();
    EXPECT_EQ(FatalCode([&] { Triangles th(s.nv, s.xyl.data(), s.nt, s.tri.data()); }), c.code);
    testing::internal::GetCapturedStderr();
  }
}
