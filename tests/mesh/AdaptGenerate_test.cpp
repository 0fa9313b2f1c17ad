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

// nbvx bounds the adapted mesh: beyond it an execution error names nbvx, never a partial mesh. A
// unit mesh of size h has T = A / (sqrt3/4 h^2) triangles, and Euler's T = 2V - B - 2 with B = P/h
// boundary vertices gives V = A / (sqrt3/2 h^2) + P / (2h) + 1: 1515 for the unit disc at 0.05.
TEST(Adapt, VerticesBeyondNbvxAreAnExecutionError) {
  MeshOnGeometry bg = Disc(0.1);
  const double expected = M_PI / (std::sqrt(3.0) / 2 * 0.05 * 0.05) + M_PI / 0.05 + 1;
  for (const int nbvx : {1, 20, 1200, 1700}) {
    SCOPED_TRACE(nbvx);
    for (int i = 0; i < bg.th->nbv; ++i) bg.th->vertices[i].m = Metric::Isotropic(0.05);
    try {
      const std::unique_ptr<Triangles> th = Triangles::GenerateFrom(*bg.th, nbvx);
      EXPECT_GE(nbvx, 1700);
      EXPECT_LE(th->nbv, nbvx);
      EXPECT_NEAR(th->nbv, expected, 0.1 * expected);
      const auto faults = CheckTriangulation(*th, false);
      EXPECT_TRUE(faults.empty()) << faults.front();
    } catch (const ErrorExec& e) {
      const std::string m = e.what();
      EXPECT_LT(nbvx, 1700) << m;
      EXPECT_NE(m.find(" Too many vertices: the mesh needs "), std::string::npos) << m;
      EXPECT_NE(m.find("more than nbvx = " + std::to_string(nbvx)), std::string::npos) << m;
    }
    EXPECT_EQ(bg.th->NbRef, 0);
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
  // Size 10 on the unit square: the four corners only, and the diagonal joins two of them.
  Border b;
  b.polygon(UnitSquare(), 1);
  for (const int limit : {0, 5, 4}) {
    SCOPED_TRACE(limit);
    MeshOnGeometry g;
    g.G.reset(ConstGeometry(b.data()));
    for (int i = 0; i < g.G->nbv; ++i) g.G->vertices[i].m = Metric::Isotropic(10);
    g.th = Triangles::Generate(*g.G, limit);
    ASSERT_EQ(g.th->nbv, 4);
    if (limit == 4) {
      std::string message;
      EXPECT_EQ(FatalCode([&] { g.th->SplitInternalEdgeWithBorderVertices(); }, &message), -2);
      EXPECT_NE(message.find("the mesh needs 5, more than nbvx = 4"), std::string::npos) << message;
      EXPECT_EQ(g.th->nbv, 4);
      continue;
    }
    int count = 0;
    const auto [out, err] = Captured([&] { count = g.th->SplitInternalEdgeWithBorderVertices(); });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(g.th->nbv, 5);
    EXPECT_EQ(InsideTriangles(*g.th), 4);
    const auto faults = CheckTriangulation(*g.th, false);
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
}
