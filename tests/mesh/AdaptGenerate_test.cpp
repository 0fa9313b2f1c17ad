#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AdaptFixtures.h"
#include "BorderFixture.h"
#include "MeshChecker.h"
#include "MeshFixtures.h"
#include "mesh/AdaptMesh.h"

using namespace zent;

namespace {

double Layer(const R2& p) { return std::atan(20 * (p.x * p.x + p.y * p.y - 0.25)); }

// Share of the mesh's vertices at distance below 0.1 from the circle of radius 0.5.
double BandShare(const Triangles& th) {
  int in = 0;
  for (int i = 0; i < th.nbv; ++i) in += std::abs(std::sqrt((th.vertices[i].r, th.vertices[i].r)) - 0.5) < 0.1;
  return double(in) / th.nbv;
}

double DomainArea(const Triangles& th) {
  double a = 0;
  for (int i = 0; i < th.nbt; ++i) {
    const Triangle& t = th.triangles[i];
    if (t.link) a += cross(t.v[1]->r - t.v[0]->r, t.v[2]->r - t.v[0]->r) / 2;
  }
  return a;
}

std::unique_ptr<Triangles> AdaptToLayer(Triangles& bth, AdaptOptions o = {}) {
  o.Limit(bth);
  const std::vector<double> s = Sample(bth, Layer);
  return AdaptMesh(bth, s.data(), 1, o);
}

}  // namespace

TEST(Adapt, SteepCircularLayerGathersVerticesAndKeepsTheBoundary) {
  MeshOnGeometry bg = Disc(0.05);
  AdaptOptions o;
  o.err = 0.005;
  std::unique_ptr<Triangles> th = AdaptToLayer(*bg.th, o);
  ASSERT_GT(th->nbv, 200);
  const auto faults = CheckTriangulation(*th, false);
  EXPECT_TRUE(faults.empty()) << faults.front();
  EXPECT_EQ(EulerOfDomain(*th), 1);
  EXPECT_NEAR(DomainArea(*th), M_PI, 0.03);  // chords of the coarser boundary

  // the same number of vertices spread evenly
  const double h = std::sqrt(M_PI / (std::sqrt(3.0) / 2 * th->nbv));
  MeshOnGeometry uniform = Disc(h);
  const double adapted = BandShare(*th), even = BandShare(*uniform.th);
  EXPECT_NEAR(even, 0.2, 0.05);
  EXPECT_GT(adapted, 2 * even) << adapted << " vs " << even;

  // every boundary vertex lies on the circle, every boundary side is an Edge on the geometry
  ASSERT_GT(th->nbe, 10);
  for (int i = 0; i < th->nbe; ++i) {
    const Edge& e = th->edges[i];
    EXPECT_NE(e.on, nullptr);
    EXPECT_EQ(e.ref, 1);
    for (const Vertex* v : e.v) EXPECT_NEAR(std::sqrt((v->r, v->r)), 1, 2e-3);
  }
  int boundarySides = 0;
  for (int i = 0; i < th->nbt; ++i) {
    const Triangle& t = th->triangles[i];
    if (t.link)
      for (const Triangle* u : t.adj) boundarySides += !u->link;
  }
  EXPECT_EQ(boundarySides, th->nbe);
  EXPECT_EQ(th->NbVertexOnBThEdge, th->NbVerticesOnGeomEdge);
  EXPECT_EQ(th->BTh, bg.th.get());
  EXPECT_EQ(bg.th->NbRef, 1);
  // the background is left with the isotropic metric of size hmax
  o.Limit(*bg.th);
  EXPECT_NEAR(bg.th->vertices[0].m.a11, 1 / (o.hmax * o.hmax), 1e-9);
}

TEST(Adapt, TracesAndHistogramFollowVerbosity) {
  MeshOnGeometry bg = Disc(0.1);
  const int saved = verbosity;
  verbosity = 3;
  const auto [out, err] = Captured([&] { AdaptToLayer(*bg.th); });
  verbosity = saved;
  for (const char* trace :
       {" -- Construction of Metric: Nb of sol. 1 nbt = ", " -- IntersectGeomMetric geometric err=0.01 aniso \n",
        " -- Triangles::SmoothMetric raisonmax = 1.8 ", " -- Limit the subdivision of a edges in the new mesh by 10\n",
        " -- BoundAnisotropy by  1e+06\n", " -- Histogram of the unit mesh,  nb of edges",
        " -- SmoothingVertex: nb Iteration = 3 Omega = 1\n"})
    EXPECT_NE(out.find(trace), std::string::npos) << trace;
}

TEST(Adapt, OptionLimits) {
  MeshOnGeometry bg = Disc(0.1);
  const double L = std::max(bg.th->pmax.x - bg.th->pmin.x, bg.th->pmax.y - bg.th->pmin.y);
  AdaptOptions o;
  o.hmax = L;
  o.hmin = 1e-12;
  o.nbvx = 10;
  o.maxsubdiv = 20;
  o.iso = 1;
  o.anisomax = 50;
  o.errg = 0.5;
  o.nbjacoby = -3;
  o.Limit(*bg.th);
  EXPECT_DOUBLE_EQ(o.hmax, 0.3 * L);
  EXPECT_DOUBLE_EQ(o.hmin, 2 / bg.th->coefIcoor);
  EXPECT_EQ(o.nbvx, 100);
  EXPECT_EQ(o.maxsubdiv, 10);
  EXPECT_EQ(o.anisomax, 1);
  EXPECT_EQ(o.errg, 0.1);
  EXPECT_EQ(o.nbjacoby, 0);
  AdaptOptions d;
  d.err = 0.05;
  d.maxsubdiv = 0.01;
  d.Limit(*bg.th);
  EXPECT_EQ(d.errg, 0.05);
  EXPECT_EQ(d.maxsubdiv, 0.1);
  EXPECT_EQ(d.anisomax, 1e6);
}

TEST(Adapt, BrokenBackgroundBoundaryIsAFatalError) {
  MeshOnGeometry bg = Disc(0.1);
  // cut the chain of boundary edges inside a curve
  bg.th->SetVertexFieldOn();
  int cut = -1;
  for (int i = 0; i < bg.th->nbe && cut < 0; ++i) {
    const Vertex* v = bg.th->edges[i].v[1];
    if (!(v->on && v->on->OnGeomVertex())) cut = i;
  }
  ASSERT_GE(cut, 0);
  bg.th->edges[cut].adj[1] = nullptr;
  std::string message;
  testing::internal::CaptureStderr();
  const int code = FatalCode([&] { AdaptToLayer(*bg.th); }, &message);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1004) << message;
  EXPECT_NE(err.find("Error adj edge " + std::to_string(cut) + ", nbe = "), std::string::npos) << err;
  EXPECT_EQ(bg.th->NbRef, 0);  // the unfinished mesh gave its count back
}

TEST(Adapt, CapacityBelowTheBoundaryIsAFatalError) {
  MeshOnGeometry bg = Disc(0.1);
  struct Case {
    int nbvx, code;
    const char* diagnostic;
  };
  for (const Case c : {Case{1, 1, " Too much vertices on geometry 1 >= 1"}, Case{20, 3, " Too much vertices on geometry "}}) {
    SCOPED_TRACE(c.nbvx);
    for (int i = 0; i < bg.th->nbv; ++i) bg.th->vertices[i].m = Metric::Isotropic(0.05);
    testing::internal::CaptureStderr();
    const int code = FatalCode([&] { Triangles::GenerateFrom(*bg.th, c.nbvx); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    EXPECT_NE(err.find(c.diagnostic), std::string::npos) << err;
  }
}

TEST(Adapt, BoundaryFollowsTheBackgroundMetricLength) {
  // Background metric of size 0.25 on the unit square: 4 boundary edges per side.
  Border b;
  b.polygon(UnitSquare(), 1);
  MeshOnGeometry bg;
  bg.G.reset(ConstGeometry(b.data()));
  for (int i = 0; i < bg.G->nbv; ++i) bg.G->vertices[i].m = Metric::Isotropic(0.1);
  bg.th = Triangles::Generate(*bg.G, 2000);
  bg.th->MakeQuadTree();
  for (int i = 0; i < bg.th->nbv; ++i) bg.th->vertices[i].m = Metric::Isotropic(0.25);
  std::unique_ptr<Triangles> th = Triangles::GenerateFrom(*bg.th, 2000);
  EXPECT_EQ(th->nbe, 16);
  EXPECT_EQ(th->NbVertexOnBThVertex, 4);
  EXPECT_EQ(th->NbVertexOnBThEdge, 12);
  for (int i = 0; i < th->NbVertexOnBThEdge; ++i) {
    const R2 p = th->VertexOnBThEdge[i].vertex->r;
    const double along = std::abs(p.x) < 1e-9 || std::abs(p.x - 1) < 1e-9 ? p.y : p.x;
    EXPECT_NEAR(std::fmod(along + 1e-9, 0.25), 0, 1e-6) << p.x << " " << p.y;
  }
  const auto faults = CheckTriangulation(*th, false);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(SplitInternalEdgeWithBorderVertices, DiagonalOfACoarseSquare) {
  Border b;
  b.polygon(UnitSquare(), 1);
  struct Case {
    int extra;  // room beyond the generated vertices
    int nbv;
    bool lost;
  };
  for (const Case c : {Case{10, 5, false}, Case{0, 4, true}}) {
    SCOPED_TRACE(c.extra);
    MeshOnGeometry g;
    g.G.reset(ConstGeometry(b.data()));
    for (int i = 0; i < g.G->nbv; ++i) g.G->vertices[i].m = Metric::Isotropic(10);
    g.th = Triangles::Generate(*g.G, 5 + c.extra);
    ASSERT_EQ(g.th->nbv, 4);
    g.th->nbvx = 4 + c.extra;  // no room left when extra is 0
    int count = 0;
    const auto [out, err] = Captured([&] { count = g.th->SplitInternalEdgeWithBorderVertices(); });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(g.th->nbv, c.nbv);
    EXPECT_EQ(InsideTriangles(*g.th), c.lost ? 2 : 4);
    EXPECT_EQ(out.find("    we lost 1 Edges Sorry") != std::string::npos, c.lost) << out;
    const auto faults = CheckTriangulation(*g.th, false);
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
}
