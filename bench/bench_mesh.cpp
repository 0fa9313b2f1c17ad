#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "MinAngle.h"
#include "PeakMemory.h"
#include "mesh/ConstGeometry.h"
#include "mesh/MeshGeom.h"
#include "runtime/meshbuild.h"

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

// Metric lengths of the domain's sides: the share in [1/sqrt2, sqrt2] and the mean. A mean length
// l gives about 1/l^2 of the vertices a unit mesh has. And the smallest angle of the domain's
// triangles, in degrees.
struct Quality {
  double unitShare = 0, mean = 0, minAngle = 180;
};

Quality Measure(const Triangles& th) {
  int64_t all = 0, unit = 0;
  double sum = 0, least = 180;
  for (int32_t i = 0; i < th.nbt; ++i) {
    const Triangle& t = th.triangles[i];
    if (!t.link) continue;
    const R2 &p = t.v[0]->r, &q = t.v[1]->r, &s = t.v[2]->r;
    least = std::min(least, SmallestAngle(p.x, p.y, q.x, q.y, s.x, s.y));
    for (int k = 0; k < 3; ++k) {
      const Triangle* u = t.adj[k];
      if (u->link && th.Number(u) < i) continue;
      const Vertex& a = *t.v[VerticesOfTriangularEdge[k][0]];
      const Vertex& b = *t.v[VerticesOfTriangularEdge[k][1]];
      const double l = LengthInterpole(a.m, b.m, b.r - a.r);
      ++all;
      unit += l >= M_SQRT1_2 && l <= M_SQRT2;
      sum += l;
    }
  }
  return all ? Quality{double(unit) / double(all), sum / double(all), least} : Quality{};
}

// Meshes the area between rings as buildmesh does, at the size h whose unit mesh has about n
// vertices: T = A / (sqrt3/4 h^2) triangles and Euler's T = 2V - B - 2 with B = P/h give
// V = A / (sqrt3/2 h^2) + P / (2h) + 1, a quadratic in 1/h.
void MeshRings(benchmark::State& state, double inner) {
  const double n = double(state.range(0));
  const double area = M_PI * (1 - inner * inner), perimeter = 2 * M_PI * (1 + inner);
  const double a = 2 * area / std::sqrt(3.0), b = perimeter / 2;
  const double h = 2 * a / (-b + std::sqrt(b * b + 4 * a * (n - 1)));
  std::vector<std::pair<double, int>> rings{{1.0, int(std::lround(2 * M_PI / h))}};
  if (inner > 0) rings.emplace_back(-inner, int(std::lround(2 * M_PI * inner / h)));
  const Rings border(rings);
  int64_t vertices = 0, bytes = 0;
  Quality quality;
  for (auto _ : state) {
    std::unique_ptr<Geometry> G(ConstGeometry(border.data()));
    const int64_t base = peak_memory::Current();
    peak_memory::ResetPeak();
    std::unique_ptr<Triangles> th = meshOfBorders(*G);
    state.PauseTiming();
    bytes = peak_memory::Peak() - base;
    vertices = th->nbv;
    quality = Measure(*th);
    th.reset();
    state.ResumeTiming();
  }
  state.counters["vertices"] = double(vertices);
  state.counters["size_error_percent"] = 100 * (double(vertices) - n) / n;
  state.counters["vertices_per_second"] =
      benchmark::Counter(double(vertices) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_bytes_per_vertex"] = double(bytes) / double(vertices);
  state.counters["unit_length_share"] = quality.unitShare;
  state.counters["mean_side_length"] = quality.mean;
  state.counters["min_angle_deg"] = quality.minAngle;
}

void BM_Mesh_Disc(benchmark::State& state) { MeshRings(state, 0); }
void BM_Mesh_Annulus(benchmark::State& state) { MeshRings(state, 0.5); }

}  // namespace

BENCHMARK(BM_Mesh_Disc)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_Annulus)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
