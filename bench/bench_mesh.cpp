#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "mesh/ConstGeometry.h"
#include "mesh/MeshGeom.h"

using namespace zent;

namespace {

// Polygonal border of rings (radius, point count; a negative radius runs clockwise), one sub-domain
// on the left of the first ring.
struct Rings {
  std::vector<double> x, y;
  std::vector<int32_t> ref, seg, segRef, last;
  explicit Rings(const std::vector<std::pair<double, int>>& rings) {
    for (const auto& [r, n] : rings) {
      const int first = int(x.size());
      for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        x.push_back(std::abs(r) * std::cos(a));
        y.push_back(r * std::sin(a));
        ref.push_back(1);
        seg.push_back(first + k);
        seg.push_back(first + (k + 1) % n);
        segRef.push_back(1);
      }
    }
    last.push_back(0);
  }
  BorderData data() const {
    BorderData d;
    d.nbp = int32_t(x.size());
    d.x = x.data();
    d.y = y.data();
    d.pointRef = ref.data();
    d.nbs = int32_t(segRef.size());
    d.segments = seg.data();
    d.segmentRef = segRef.data();
    d.nbsd = 1;
    d.lastEdge = last.data();
    return d;
  }
};

// Share of the domain's sides whose metric length lies in [1/sqrt2, sqrt2].
double UnitShare(const Triangles& th) {
  int64_t all = 0, unit = 0;
  for (int32_t i = 0; i < th.nbt; ++i) {
    const Triangle& t = th.triangles[i];
    if (!t.link) continue;
    for (int k = 0; k < 3; ++k) {
      const Triangle* u = t.adj[k];
      if (u->link && th.Number(u) < i) continue;
      const Vertex& a = *t.v[VerticesOfTriangularEdge[k][0]];
      const Vertex& b = *t.v[VerticesOfTriangularEdge[k][1]];
      const double l = LengthInterpole(a.m, b.m, b.r - a.r);
      ++all;
      unit += l >= M_SQRT1_2 && l <= M_SQRT2;
    }
  }
  return all ? double(unit) / double(all) : 0;
}

// Meshes the area between rings at the size giving about n vertices (area / (sqrt3/2 h^2)).
void MeshRings(benchmark::State& state, double inner) {
  const double n = double(state.range(0));
  const double area = M_PI * (1 - inner * inner);
  const double h = std::sqrt(area / (std::sqrt(3.0) / 2 * n));
  std::vector<std::pair<double, int>> rings{{1.0, int(std::lround(2 * M_PI / h))}};
  if (inner > 0) rings.emplace_back(-inner, int(std::lround(2 * M_PI * inner / h)));
  const Rings border(rings);
  int64_t vertices = 0;
  double share = 0;
  for (auto _ : state) {
    // Generation draws from rand(): reseeding makes every iteration, and every run, mesh the same
    // points as a fresh process does, so that timings compare.
    std::srand(1);
    std::unique_ptr<Geometry> G(ConstGeometry(border.data()));
    std::unique_ptr<Triangles> th = Triangles::Generate(*G, int32_t(2 * n) + 1000);
    state.PauseTiming();
    vertices = th->nbv;
    share = UnitShare(*th);
    th.reset();
    state.ResumeTiming();
  }
  state.counters["vertices"] = double(vertices);
  state.counters["vertices_per_second"] =
      benchmark::Counter(double(vertices) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["unit_length_share"] = share;
}

void BM_Mesh_Disc(benchmark::State& state) { MeshRings(state, 0); }
void BM_Mesh_Annulus(benchmark::State& state) { MeshRings(state, 0.5); }

}  // namespace

BENCHMARK(BM_Mesh_Disc)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_Annulus)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
