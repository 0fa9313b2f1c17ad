/*
 * Times one round of mesh adaptation on a disc, split into metric, generation and smoothing. A
 * background mesh is built once, outside the timed loop, and a function with a steep layer is
 * sampled at its vertices. Each iteration then rebuilds the metric on the background vertices,
 * generates a new mesh from it and smooths that mesh. The background is shared by all iterations,
 * so the metric must be reset before each one.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "mesh/AdaptMesh.h"
#include "mesh/ConstGeometry.h"
#include "mesh/MeshGeom.h"

using namespace zent;

namespace {

// Unit disc meshed with about n vertices.
struct DiscMesh {
  std::vector<double> x, y;
  std::vector<int32_t> ref, seg, segRef, last{0};
  std::unique_ptr<Geometry> G;
  std::unique_ptr<Triangles> th;

  explicit DiscMesh(double n) {
    // In a mesh of equilateral triangles of side h a vertex accounts for an area of sqrt(3)/2 h^2,
    // and the disc has area pi. For n = 10000 this gives h of about 0.019, and the next line cuts
    // the circle into m = 330 sides of about that length.
    const double h = std::sqrt(M_PI / (std::sqrt(3.0) / 2 * n));
    const int m = int(std::lround(2 * M_PI / h));
    for (int k = 0; k < m; ++k) {
      x.push_back(std::cos(2 * M_PI * k / m));
      y.push_back(std::sin(2 * M_PI * k / m));
      ref.push_back(1);
      seg.push_back(k);
      // The modulo closes the circle: the last segment runs from point m - 1 back to point 0.
      seg.push_back((k + 1) % m);
      segRef.push_back(1);
    }
    BorderData d;
    d.nbp = d.nbs = m;
    d.x = x.data();
    d.y = y.data();
    d.pointRef = ref.data();
    d.segments = seg.data();
    d.segmentRef = segRef.data();
    d.nbsd = 1;
    d.lastEdge = last.data();
    G.reset(ConstGeometry(d));
    // Generate is given only the geometry, so the wanted size h is set on its vertices first.
    for (int i = 0; i < G->nbv; ++i) G->vertices[i].m = Metric::Isotropic(h);
    th = Triangles::Generate(*G);
    th->MakeQuadTree();
  }
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// One adaptation round to a steep circular layer, with the error level giving a new mesh of about
// the background's size.
void BM_Adapt_Disc(benchmark::State& state) {
  DiscMesh bg(double(state.range(0)));
  Triangles& bth = *bg.th;
  std::vector<double> s(bth.nbv);
  for (int i = 0; i < bth.nbv; ++i) {
    const R2 p = bth.vertices[i].r;
    // The argument is zero on the circle of radius 0.5, where the arctangent changes sign; the
    // factor 20 makes that change steep.
    s[i] = std::atan(20 * (p.x * p.x + p.y * p.y - 0.25));
  }
  AdaptOptions o;
  // The error level falls as the mesh grows: 0.004 for 10000 vertices, 0.0004 for 100000.
  // MetricFromSolutions receives its square root.
  o.err = 40.0 / double(state.range(0));
  o.nbvx = int32_t(4 * state.range(0));
  o.Limit(bth);
  double metric = 0, generation = 0, smoothing = 0;
  int64_t vertices = 0;
  for (auto _ : state) {
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    // Overwrites the metric left by the previous iteration, so that each round starts from the
    // same isotropic one.
    for (int i = 0; i < bth.nbv; ++i) bth.vertices[i].m = Metric::Isotropic(o.hmax);
    bth.MetricFromSolutions(s.data(), 1, o.hmin, o.hmax, std::sqrt(o.err), o.anisomax, 0, o.nbjacoby, true);
    bth.IntersectGeomMetric(o.errg, false);
    bth.SmoothMetric(o.ratio);
    bth.MaxSubDivision(o.maxsubdiv);
    bth.BoundAnisotropy(o.anisomax);
    const auto t1 = clock::now();
    std::unique_ptr<Triangles> th = Triangles::GenerateFrom(bth, o.nbvx);
    th->SplitInternalEdgeWithBorderVertices();
    const auto t2 = clock::now();
    th->SmoothingVertex(o.nbsmooth, o.omega);
    const auto t3 = clock::now();
    metric += Seconds(t0, t1);
    generation += Seconds(t1, t2);
    smoothing += Seconds(t2, t3);
    // The new mesh is destroyed at the end of the iteration, after t3: the benchmark's total time
    // includes that, the three phase times do not.
    vertices += th->nbv;
    benchmark::DoNotOptimize(th->nbt);
  }
  const double rounds = double(state.iterations());
  state.counters["background_vertices"] = bth.nbv;
  state.counters["new_vertices"] = double(vertices) / rounds;
  state.counters["metric_s"] = metric / rounds;
  state.counters["generation_s"] = generation / rounds;
  state.counters["smoothing_s"] = smoothing / rounds;
  state.counters["vertices_per_s"] = benchmark::Counter(double(vertices), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Adapt_Disc)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
