#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BorderFixture.h"
#include "MeshChecker.h"
#include "mesh/MeshCheck.h"
#include "mesh/MeshGeom.h"
#include "mesh/SetOfEdges.h"

using namespace zent;

namespace {

struct Generated {
  std::unique_ptr<Geometry> G;
  std::unique_ptr<Triangles> th;  // declared last: released before G
};

// Geometry of the border, every vertex of size h when h > 0, meshed with room for nbvx vertices.
Generated Mesh(const Border& b, double h, int nbvx = 20000) {
  Generated g;
  g.G.reset(ConstGeometry(b.data()));
  if (h > 0)
    for (int i = 0; i < g.G->nbv; ++i) g.G->vertices[i].m = Metric::Isotropic(h);
  g.th = Triangles::Generate(*g.G, nbvx);
  return g;
}

bool Inside(const Triangle& t) { return t.link != nullptr; }

struct Counts {
  int vertices = 0, edges = 0, triangles = 0, boundary = 0;
  double unitShare = 0;  // share of edges of metric length in [1/sqrt2, sqrt2]
};

// Vertices, sides and triangles of the domain, boundary sides, and how well sides fit the metric.
Counts Count(const Triangles& th) {
  Counts c;
  std::vector<char> used(th.nbv, 0);
  int unit = 0;
  for (int i = 0; i < th.nbt; ++i) {
    const Triangle& t = th.triangles[i];
    if (!Inside(t)) continue;
    ++c.triangles;
    for (int k = 0; k < 3; ++k) {
      used[th.Number(t.v[k])] = 1;
      const Triangle* u = t.adj[k];
      if (Inside(*u) && th.Number(u) < i) continue;
      ++c.edges;
      if (!Inside(*u)) ++c.boundary;
      const Vertex& a = *t.v[VerticesOfTriangularEdge[k][0]];
      const Vertex& b = *t.v[VerticesOfTriangularEdge[k][1]];
      const double l = LengthInterpole(a.m, b.m, b.r - a.r);
      unit += l >= M_SQRT1_2 && l <= M_SQRT2;
    }
  }
  for (char u : used) c.vertices += u;
  c.unitShare = double(unit) / c.edges;
  return c;
}

// Every Edge of the mesh is a side locked on both triangles.
int UnlockedEdges(const Triangles& th) {
  SetOfEdges4 sides(3 * th.nbt, th.nbv);
  std::vector<char> locked(3 * th.nbt, 0);
  for (int i = 0; i < th.nbt; ++i) {
    const Triangle& t = th.triangles[i];
    if (t.Outside()) continue;
    for (int k = 0; k < 3; ++k) {
      const int p = sides.addOrdered(th.Number(t.v[VerticesOfTriangularEdge[k][0]]),
                                     th.Number(t.v[VerticesOfTriangularEdge[k][1]]));
      locked[p] = t.Locked(k) && t.adj[k]->Locked(t.AdjSide(k));
    }
  }
  int bad = 0;
  for (int i = 0; i < th.nbe; ++i) {
    const int p = sides.findOrdered(th.Number(th.edges[i].v[0]), th.Number(th.edges[i].v[1]));
    bad += p < 0 || !locked[p];
  }
  return bad;
}

// Edges between two sub-domains: interfaces.
void ExpectSound(const Triangles& th, int holes, double minShare, int interfaces = 0) {
  const auto faults = CheckTriangulation(th, false);
  EXPECT_TRUE(faults.empty()) << faults.front();
  EXPECT_EQ(UnlockedEdges(th), 0);
  const Counts c = Count(th);
  EXPECT_EQ(c.vertices - c.edges + c.triangles, 1 - holes);
  EXPECT_EQ(c.boundary + interfaces, th.nbe);
  EXPECT_GE(c.unitShare, minShare);
}

}  // namespace

TEST(Generate, SquareOfSizeQuarterHasFourEdgesPerSide) {
  Border b;
  b.polygon(UnitSquare(), 1);
  Generated g = Mesh(b, 0.25);
  const Triangles& th = *g.th;
  ASSERT_EQ(th.nbe, 16);
  EXPECT_EQ(th.NbVerticesOnGeomVertex, 4);
  EXPECT_EQ(th.NbVerticesOnGeomEdge, 12);
  for (int i = 0; i < th.nbe; ++i) {
    const R2 d = th.edges[i].v[1]->r - th.edges[i].v[0]->r;
    EXPECT_NEAR(std::sqrt((d, d)), 0.25, 1e-9) << i;
    EXPECT_EQ(th.edges[i].adj[1] == nullptr, th.edges[i].v[1]->r.x == std::round(th.edges[i].v[1]->r.x) &&
                                                  th.edges[i].v[1]->r.y == std::round(th.edges[i].v[1]->r.y));
  }
  EXPECT_EQ(g.G->NbRef, 1);
  ExpectSound(th, 0, 0.8);
  const Counts c = Count(th);
  EXPECT_GT(c.vertices, 16);  // interior points were made
  EXPECT_LT(c.vertices, 60);
}

TEST(Generate, DomainsFromBorders) {
  struct Case {
    const char* name;
    Border border;
    double h;
    int holes, subdomains, interfaces;
  };
  Border disc;
  disc.polygon(CirclePoints(40, 1), 1);
  Border annulus;
  annulus.polygon(CirclePoints(60, 1), 1);
  annulus.polygon(CirclePoints(30, -0.4), 2);  // clockwise: the ring lies on its left
  Border split;  // the unit square cut by x = 0.5 into two sub-domains
  for (const R2& p : std::vector<R2>{{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0, 1}}) split.point(p.x, p.y);
  for (int k = 0; k < 6; ++k) split.segment(k, (k + 1) % 6, 1);
  const int cut = split.segment(1, 4, 2);
  split.lastEdge = {5, -cut};  // left of (0,1)->(0,0), and right of the cut going up
  Case cases[] = {{"disc", disc, 0, 0, 1, 0}, {"annulus", annulus, 0, 1, 1, 0}, {"split square", split, 0.1, 0, 2, 10}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Generated g = Mesh(c.border, c.h);
    ExpectSound(*g.th, c.holes, 0.75, c.interfaces);
    EXPECT_EQ(g.th->NbSubDomains, c.subdomains);
  }
}

namespace {

// Smallest angle of the domain's triangles, in degrees.
double SmallestAngle(const Triangles& th) {
  double least = 180;
  for (int32_t i = 0; i < th.nbt; ++i) {
    const Triangle& t = th.triangles[i];
    if (!Inside(t)) continue;
    for (int k = 0; k < 3; ++k) {
      const R2 u = t.v[(k + 1) % 3]->r - t.v[k]->r, w = t.v[(k + 2) % 3]->r - t.v[k]->r;
      least = std::min(least, std::atan2(std::abs(u.x * w.y - u.y * w.x), (u, w)) * 180 / M_PI);
    }
  }
  return least;
}

}  // namespace

// A disc of 10^5 vertices has a few triangles with an angle near 25 degrees where its interior
// points happen to fall badly; beyond 10^5 vertices they are repaired: every angle reaches 27
// degrees, as a unit mesh of equilateral triangles would have 60, and the mesh stays a sound
// Delaunay triangulation with its boundary vertices on the polygon.
TEST(Generate, LargeDiscHasNoSmallAngle) {
  Border b;
  b.polygon(CirclePoints(1100, 1), 1);
  Generated g = Mesh(b, 0, 0);
  const Triangles& th = *g.th;
  ASSERT_GT(th.nbv, 100000);
  EXPECT_GE(SmallestAngle(th), 27);
  ExpectSound(th, 0, 0.9);
  const auto faults = CheckTriangulation(th, true);
  EXPECT_TRUE(faults.empty()) << faults.front();
  // A vertex moved inward would leave the ring between the polygon and the circle by about h/2.
  const double apothem = std::cos(M_PI / 1100) - 1e-9;
  auto onPolygon = [&](const GeomAnchor& a) { return std::sqrt((a.vertex->r, a.vertex->r)) >= apothem; };
  for (int32_t i = 0; i < th.NbVerticesOnGeomVertex; ++i) EXPECT_TRUE(onPolygon(th.VerticesOnGeomVertex[i])) << i;
  for (int32_t i = 0; i < th.NbVerticesOnGeomEdge; ++i) EXPECT_TRUE(onPolygon(th.VerticesOnGeomEdge[i])) << i;
}

TEST(Generate, AnnulusHasNoTriangleInTheInnerDisc) {
  Border b;
  b.polygon(CirclePoints(60, 1), 1);
  b.polygon(CirclePoints(30, -0.4), 2);
  Generated g = Mesh(b, 0);
  const Triangles& th = *g.th;
  for (int i = 0; i < th.nbt; ++i) {
    const Triangle& t = th.triangles[i];
    if (!Inside(t)) continue;
    const R2 c = (t.v[0]->r + t.v[1]->r + t.v[2]->r) / 3;
    EXPECT_GT(std::sqrt((c, c)), 0.39) << i;
  }
}

TEST(Generate, SplitSquareSubDomainsFollowTheCut) {
  Border b;
  for (const R2& p : std::vector<R2>{{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0, 1}}) b.point(p.x, p.y);
  for (int k = 0; k < 6; ++k) b.segment(k, (k + 1) % 6, 1);
  const int cut = b.segment(1, 4, 2);
  b.lastEdge = {5, -cut};
  Generated g = Mesh(b, 0.1);
  const Triangles& th = *g.th;
  ASSERT_EQ(th.NbSubDomains, 2);
  std::vector<int32_t> sd(th.nbt);
  th.SubDomainOfTriangles(sd.data());
  for (int i = 0; i < th.nbt; ++i) {
    if (sd[i] < 0) continue;
    const Triangle& t = th.triangles[i];
    const double x = (t.v[0]->r.x + t.v[1]->r.x + t.v[2]->r.x) / 3;
    EXPECT_EQ(th.subdomains[sd[i]].ref, x < 0.5 ? 1 : 2) << i;
  }
}

TEST(Generate, BadBoundariesRaiseTheirCodes) {
  struct Case {
    const char* name;
    Border border;
    int nbvx;
    int code;
    const char* diagnostic;  // on standard error; null for an internal check, which prints nothing
  };
  Border crossing;  // two squares whose sides cross
  crossing.polygon(UnitSquare(), 1);
  crossing.polygon({{0.5, 0.3}, {1.7, 0.5}, {1.5, 1.7}, {0.3, 1.5}}, 2);
  Border open;  // the square without its left side
  for (const R2& p : UnitSquare()) open.point(p.x, p.y);
  for (int k = 0; k < 3; ++k) open.segment(k, k + 1);
  open.lastEdge = {0};
  Border square;
  square.polygon(UnitSquare(), 1);
  Case cases[] = {
      {"crossing boundaries", crossing, 20000, 10, "The boundary is crossing may be!"},
      {"open boundary", open, 20000, 888, "Error: The boundary is not close => All triangles are outside "},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    const int code = FatalCode([&] { Mesh(c.border, 0.1, c.nbvx); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    if (c.diagnostic)
      EXPECT_NE(err.find(c.diagnostic), std::string::npos) << err;
    else
      EXPECT_EQ(err, "");
  }
}

// The user's nbvx bounds the whole mesh: the boundary, or the interior, beyond it is an execution
// error naming nbvx and the count, never a partial mesh.
TEST(Generate, VerticesBeyondNbvxAreRefused) {
  Border b;
  b.polygon(UnitSquare(), 1);
  // h = 0.05: 80 boundary vertices; a unit mesh has T = A / (sqrt3/4 h^2) triangles and, by Euler,
  // T = 2V - B - 2, so V = A / (sqrt3/2 h^2) + B/2 + 1 = 503 vertices.
  struct Case {
    int nbvx;
    const char* needs;  // start of the count in the message
  } cases[] = {{4, " the mesh needs 80,"}, {79, " the mesh needs 80,"}, {120, " the mesh needs "}, {400, " the mesh needs "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nbvx);
    try {
      Mesh(b, 0.05, c.nbvx);
      ADD_FAILURE() << "a mesh within nbvx";
    } catch (const ErrorExec& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(" Too many vertices:"), std::string::npos) << m;
      EXPECT_NE(m.find(c.needs), std::string::npos) << m;
      EXPECT_NE(m.find("more than nbvx = " + std::to_string(c.nbvx)), std::string::npos) << m;
    } catch (const Error& e) {
      ADD_FAILURE() << e.what();
    }
  }
  const Generated g = Mesh(b, 0.05, 600);
  EXPECT_NEAR(g.th->nbv, 503, 0.1 * 503);
  const auto faults = CheckTriangulation(*g.th, false);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(Generate, TracesFollowVerbosity) {
  Border b;
  b.polygon(UnitSquare(), 1);
  const int saved = verbosity;
  for (int level : {2, 3, 4}) {
    SCOPED_TRACE(level);
    verbosity = level;
    testing::internal::CaptureStdout();
    Mesh(b, 0.1);
    const std::string out = testing::internal::GetCapturedStdout();
    verbosity = saved;
    EXPECT_EQ(out.find(" -- Triangles::NewPoints ") != std::string::npos, level > 2);
    EXPECT_EQ(out.find(" Nb Of Vertices =") != std::string::npos, level >= 3);
    EXPECT_EQ(out.find("    Nb Of New Point ") != std::string::npos, level > 3);
    EXPECT_EQ(out.find("Nb Of To close Points ") != std::string::npos, level > 3);
  }
}

TEST(Generate, PointsAlongASegmentAreAtUnitMetricSpacing) {
  // A segment of metric length L receives int(L + 0.5) - 1 points, none below 1.5.
  struct Case {
    double length;
    int points;
  };
  const Case cases[] = {{1.4, 0}, {1.6, 1}, {2.6, 2}, {7.2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Triangles th(16);
    SetVertices(th, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    for (int i = 0; i < 4; ++i) th.vertices[i].m = Metric::Isotropic(1 / c.length);
    th.InsertVertices();
    ListofIntersectionTriangles& list = th.pointList;
    list.SplitEdge(th, {0, 0}, {1, 1});  // the diagonal, crossing the mesh
    EXPECT_NEAR(list.Length(), c.length * std::sqrt(2.0), 1e-6);
    list.SplitEdge(th, {0, 0}, {1, 0});
    ASSERT_GE(list.Size, 2);
    EXPECT_NEAR(list.Length(), c.length, 1e-6);
    int32_t nbv = th.nbv;
    EXPECT_EQ(list.PointCount(), c.points);
    EXPECT_EQ(list.NewPoints(th.vertices, nbv), c.points);
    EXPECT_EQ(nbv, 4 + c.points);
    for (int k = 0; k < c.points; ++k) EXPECT_NEAR(th.vertices[4 + k].r.x, (k + 1) / std::floor(c.length + 0.5), 1e-6);
  }
}

TEST(Generate, ProjectionOnTheCurveUnderABoundaryEdge) {
  Border b;
  b.polygon(CirclePoints(24, 1), 1);
  Generated g = Mesh(b, 0.5);  // each boundary edge spans about two geometric edges
  Triangles& th = *g.th;
  th.SetVertexFieldOn();
  for (int i = 0; i < th.nbe; ++i) {
    SCOPED_TRACE(i);
    const Edge& e = th.edges[i];
    Vertex V;
    GeomAnchor GV;
    const GeomEdge* on = g.G->ProjectOnCurve(e, 0.5, V, GV);
    EXPECT_EQ(GV.onGeomEdge, on);
    EXPECT_EQ(GV.vertex, &V);
    const R2 p = on->F(GV.abscissa);
    EXPECT_EQ(V.r.x, p.x);
    EXPECT_EQ(V.r.y, p.y);
    EXPECT_NEAR(std::sqrt((V.r, V.r)), 1, 2e-3);
    const R2 mid = e.v[0]->r + e.v[1]->r;  // the direction of the arc's middle
    EXPECT_NEAR(std::abs(cross(mid / std::sqrt((mid, mid)), V.r)), 0, 0.05);
    EXPECT_GT((mid, V.r), 0);
  }
}

TEST(Generate, ProjectionOverTooManyGeometricEdgesRaises) {
  Border b;
  b.polygon(CirclePoints(400, 1), 1);
  Generated g = Mesh(b, 1.5);  // four boundary edges of a hundred geometric edges each
  Triangles& th = *g.th;
  th.SetVertexFieldOn();
  Vertex V;
  GeomAnchor GV;
  testing::internal::CaptureStderr();
  const int code = FatalCode([&] { g.G->ProjectOnCurve(th.edges[0], 0.5, V, GV); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 222);
  EXPECT_NE(err.find("   The mesh of the  Geometry is to fine: \n"), std::string::npos) << err;
  EXPECT_NE(err.find(" or change the constant value of mxe in MeshGeom line 565( dangerous way )"), std::string::npos);
}
