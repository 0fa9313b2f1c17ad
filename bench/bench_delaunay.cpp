/*
 * Measures point insertion into a triangulation, for random points and for a regular grid. The
 * points are made once per benchmark; each iteration copies them into a new Triangles object and
 * times InsertVertices alone. Throughput and memory figures come from the last mesh built, which
 * stands for all of them because the input does not change.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "mesh/Mesh2.h"
#include "mesh/QuadTree.h"

using namespace zent;

namespace {

std::vector<R2> RandomPoints(int n) {
  // The fixed seed gives the same points in each run, so timings can be compared.
  std::mt19937 g(12345);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<R2> p(n);
  for (R2& q : p) q = R2(u(g), u(g));
  return p;
}

// A regular grid: every cell is a co-circular quadruple.
std::vector<R2> GridPoints(int n) {
  // The count is rounded to a square: 100000 becomes 316 x 316 = 99856 points. Insert therefore
  // takes its n from the vector, not from the benchmark argument.
  const int k = int(std::lround(std::sqrt(double(n))));
  std::vector<R2> p;
  p.reserve(size_t(k) * k);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) p.emplace_back(i, j);
  return p;
}

void Insert(benchmark::State& state, const std::vector<R2>& pts) {
  const int n = int(pts.size());
  int64_t bytes = 0, triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto th = std::make_unique<Triangles>(n);  // every array at its final capacity
    th->nbv = n;
    for (int k = 0; k < n; ++k) th->vertices[k].r = pts[k];
    state.ResumeTiming();
    th->InsertVertices();
    // Reading the sizes and destroying the mesh stay outside the timed part.
    state.PauseTiming();
    triangles = th->nbt;
    // Uses the capacities nbvx and nbtx, not the counts in use, so spare room is included.
    bytes = int64_t(th->nbvx) * (sizeof(Vertex) + sizeof(Vertex*)) + int64_t(th->nbtx) * sizeof(Triangle) +
            th->quadtree->bytes();
    th.reset();
    state.ResumeTiming();
  }
  state.counters["triangles_per_second"] =
      benchmark::Counter(double(triangles) * double(state.iterations()), benchmark::Counter::kIsRate);
  // The inverted rate is seconds over n * iterations * 1e-9, that is nanoseconds per point: a
  // million points inserted in one second give 1000.
  state.counters["ns_per_point"] = benchmark::Counter(double(n) * double(state.iterations()) * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["points"] = double(n);
  state.counters["mesh_MiB"] = double(bytes) / (1 << 20);
}

void BM_Delaunay_RandomPoints(benchmark::State& state) { Insert(state, RandomPoints(int(state.range(0)))); }
void BM_Delaunay_GridPoints(benchmark::State& state) { Insert(state, GridPoints(int(state.range(0)))); }

}  // namespace

BENCHMARK(BM_Delaunay_RandomPoints)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delaunay_GridPoints)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
