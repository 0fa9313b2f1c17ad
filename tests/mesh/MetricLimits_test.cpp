/*
 * Checks the operations that limit metrics already stored at the vertices: the growth between
 * neighbours, the metric length of edges, the anisotropy and the size at a curved boundary. Each
 * test sets the metrics by hand, runs one operation and compares the sizes with a bound or a known
 * value. Where the trace is checked, the global verbosity is raised for the call and then
 * restored, so that later tests are not affected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "AdaptFixtures.h"
#include "MeshFixtures.h"
#include "mesh/TurnAroundVertex.h"

using namespace zent;

namespace {

// Calls f(a, b) for every pair of neighbour vertices of the mesh (each side once per direction).
template <class F>
void ForEachNeighbourPair(const Triangles& th, F&& f) {
  for (int it = 0; it < th.nbt; ++it) {
    const Triangle& t = th.triangles[it];
    // Outside triangles have a null corner, which the references below could not bind to.
    if (t.Outside()) continue;
    for (int k = 0; k < 3; ++k) {
      const Vertex& a = *t.v[VerticesOfTriangularEdge[k][0]];
      const Vertex& b = *t.v[VerticesOfTriangularEdge[k][1]];
      // A side shared by two triangles is visited from both, so f sees it twice in each direction.
      // Callers may take maxima or check bounds, but must not take the number of calls for a
      // number of sides.
      f(a, b);
      f(b, a);
    }
  }
}

// Reads a11 alone, so it is meaningful only for an isotropic metric, where a11 = 1/h².
double IsoSize(const Metric& m) { return 1 / std::sqrt(m.a11); }

// Isotropic metrics of random sizes in [0.01, 0.5].
void RandomSizes(Triangles& th, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> size(0.01, 0.5);
  for (int i = 0; i < th.nbv; ++i) th.vertices[i].m = Metric::Isotropic(size(gen));
}

}  // namespace

TEST(SmoothMetric, BelowTheThresholdNothingChanges) {
  MeshOnGeometry d = Disc(0.1);
  RandomSizes(*d.th, 1);
  std::vector<Metric> before(d.th->nbv);
  for (int i = 0; i < d.th->nbv; ++i) before[i] = d.th->vertices[i].m;
  d.th->SmoothMetric(1.05);
  for (int i = 0; i < d.th->nbv; ++i) {
    // Exact equality: the metrics must not even be recomputed with rounding.
    EXPECT_EQ(d.th->vertices[i].m.a11, before[i].a11);
    EXPECT_EQ(d.th->vertices[i].m.a21, before[i].a21);
  }
}

TEST(SmoothMetric, RatioTwoBoundsTheGrowthBetweenNeighbours) {
  MeshOnGeometry d = Disc(0.1);
  RandomSizes(*d.th, 2);
  std::vector<double> before(d.th->nbv);
  for (int i = 0; i < d.th->nbv; ++i) before[i] = IsoSize(d.th->vertices[i].m);
  const int saved = verbosity;
  verbosity = 3;
  const auto [out, err] = Captured([&] { d.th->SmoothMetric(2); });
  verbosity = saved;
  EXPECT_NE(out.find(" -- Triangles::SmoothMetric raisonmax = 2 "), std::string::npos) << out;
  EXPECT_NE(out.find("    Nb of Loop "), std::string::npos) << out;
  const double q = std::log(2.0);
  int pairs = 0, shrunk = 0;
  ForEachNeighbourPair(*d.th, [&](const Vertex& b, const Vertex& p) {
    const R2 d2 = p.r - b.r;
    const double hb = IsoSize(b.m), hp = IsoSize(p.m);
    const double l = std::sqrt((d2, d2)) / hb;
    // Here l is the distance measured in the metric of b, so the bound amounts to hp ≤ hb +
    // |d2|·ln 2. With hb = 0.1 and a distance of 0.1, l is 1 and hp may reach 0.169. The pairs
    // come in both directions, so each end is bounded by the other.
    EXPECT_LE(hp, hb * (1 + l * q) * (1 + 1e-9));
    ++pairs;
  });
  for (int i = 0; i < d.th->nbv; ++i) {
    const double h = IsoSize(d.th->vertices[i].m);
    // Smoothing may only refine. The metric must also stay isotropic, or IsoSize would not
    // describe it.
    EXPECT_LE(h, before[i] * (1 + 1e-12));
    shrunk += h < before[i] * (1 - 1e-6);
    EXPECT_NEAR(d.th->vertices[i].m.a11, d.th->vertices[i].m.a22, 1e-9 * d.th->vertices[i].m.a11);
  }
  EXPECT_GT(pairs, 1000);
  // Shows that the random sizes did break the bound beforehand; otherwise the test would pass
  // without any smoothing.
  EXPECT_GT(shrunk, d.th->nbv / 4);
}

TEST(MaxSubDivision, EdgesLongerThanTheLimitAreShortenedToIt) {
  struct Case {
    double size, limit;
    bool changed;
  };
  // The unit square of two triangles: sides 1, diagonal sqrt 2.
  for (const Case c : {Case{1 / 40.0, 10, true}, Case{1 / 5.0, 10, false}, Case{1 / 40.0, 0.5, true}}) {
    SCOPED_TRACE(c.size);
    auto th = SquareGrid(1, 1);
    for (int i = 0; i < th->nbv; ++i) th->vertices[i].m = Metric::Isotropic(c.size);
    th->MaxSubDivision(c.limit);
    std::vector<double> longest(th->nbv, 0), side(th->nbv, 0);
    ForEachNeighbourPair(*th, [&](const Vertex& a, const Vertex& b) {
      const int k = th->Number(&a);
      // The edge is measured in the metric of a alone. As pairs come in both directions, each
      // vertex gets the longest of its own edges in its own metric.
      longest[k] = std::max(longest[k], a.m.length(b.r - a.r));
      side[k] = std::max(side[k], std::sqrt(((b.r - a.r), (b.r - a.r))));
    });
    for (int i = 0; i < th->nbv; ++i) {
      if (c.changed)
        EXPECT_NEAR(longest[i], c.limit, 1e-9 * c.limit);
      else
        EXPECT_NEAR(longest[i], side[i] / c.size, 1e-9);
    }
  }
}

TEST(BoundAnisotropy, StretchedMetricsAreLimitedAndTraced) {
  auto th = SquareGrid(2, 1);
  const R2 dir(0.6, 0.8);
  // The eigenvalue 1/10000 along dir gives the size 100 there, and 1 gives the size 1 across it.
  // The limit of 10 should pull 100 down to 10 and keep both the fine size and the directions.
  for (int i = 0; i < th->nbv; ++i) th->vertices[i].m = MetricEigen(1 / 10000.0, 1, dir).metric();  // ratio 100
  const int saved = verbosity;
  verbosity = 3;
  const auto [out, err] = Captured([&] { th->BoundAnisotropy(10); });
  verbosity = saved;
  for (int i = 0; i < th->nbv; ++i) {
    const Sizes s = SizesOf(th->vertices[i].m);
    EXPECT_NEAR(s.fine, 1, 1e-9);
    EXPECT_NEAR(s.coarse, 10, 1e-9);
    // The dot product of two unit vectors is 1 or -1 when they lie on the same line; the sign of
    // an eigenvector is arbitrary.
    EXPECT_NEAR(std::abs((s.coarseDirection, dir)), 1, 1e-9);
  }
  EXPECT_NE(out.find(" -- BoundAnisotropy by  10\n"), std::string::npos) << out;
  EXPECT_NE(out.find("     input :  Hmin = 1 Hmax = 100 factor of anisotropy max  = 100\n"), std::string::npos) << out;
  EXPECT_NE(out.find("     output:  Hmin = 1 Hmax = 10 factor of anisotropy max  = 10\n"), std::string::npos) << out;
}

TEST(IntersectGeomMetric, BoundaryOfTheDiscFollowsItsCurvature) {
  // Curvature 1: the size at the boundary is errC = min(1, 2·sqrt(2·err)).
  for (const double err : {0.01, 0.001}) {
    SCOPED_TRACE(err);
    MeshOnGeometry d = Disc(0.05);
    for (int i = 0; i < d.th->nbv; ++i) d.th->vertices[i].m = Metric::Isotropic(10);
    d.th->IntersectGeomMetric(err, true);
    // This gives 0.283 for err = 0.01 and 0.089 for 0.001. Both are below 1, so the minimum does
    // not act.
    const double errC = 2 * std::sqrt(2 * err);
    std::vector<char> onBoundary(d.th->nbv, 0);
    for (int i = 0; i < d.th->nbe; ++i)
      for (const Vertex* v : d.th->edges[i].v) onBoundary[d.th->Number(v)] = 1;
    for (int i = 0; i < d.th->nbv; ++i) {
      const Vertex& v = d.th->vertices[i];
      const Sizes s = SizesOf(v.m);
      if (!onBoundary[i]) {
        // Inner vertices keep the initial size 10, that is a11 = 1/100, exactly.
        EXPECT_EQ(v.m.a11, 0.01);
        continue;
      }
      // along the tangent (orthogonal to the radius) the size is errC
      const R2 tangent = v.r.perp() / std::sqrt((v.r, v.r));
      // The metric length of a unit vector is the inverse of the size in its direction.
      EXPECT_NEAR(1 / v.m.length(tangent), errC, 0.05 * errC);
      EXPECT_NEAR(s.coarse, s.fine, 1e-6 * s.fine);
    }
  }
}
