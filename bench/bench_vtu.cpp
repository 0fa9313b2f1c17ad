// VTK unstructured grids written and read in memory: the square cut into 2·k² triangles with its
// boundary as lines and one P1 field, binary or text.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "meshio/VtuRead.h"
#include "meshio/VtuWrite.h"

namespace {

// (k+1)² points; every value a double of all 53 bits.
VtuMesh square(int k) {
  VtuMesh m;
  // Points are numbered row by row, x fastest: with k = 2, at(1, 1) is 1 * 3 + 1 = 4.
  const auto at = [k](int i, int j) { return j * (k + 1) + i; };
  for (int j = 0; j <= k; ++j)
    for (int i = 0; i <= k; ++i) {
      m.x.push_back(double(i) / k);
      // y stops at 1/3, since j / (3k) with j = k gives 1/3.
      m.y.push_back(double(j) / (3 * k));
      m.vertexLabels.push_back(j == 0 ? 1 : 0);
    }
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i) {
      // Both halves share the diagonal from (i, j) to (i + 1, j + 1) and run counterclockwise;
      // with k = 2 the first cell gives {0, 1, 4} and {0, 4, 3}.
      m.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      m.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      m.regions.push_back(0);
      m.regions.push_back(0);
    }
  // Lines are made for the side y = 0 alone, the one whose vertices carry label 1.
  for (int i = 0; i < k; ++i) {
    m.edges.push_back({at(i, 0), at(i + 1, 0)});
    m.edgeLabels.push_back(1);
    // Cells of row 0 come first, two triangles each, and the first of the pair holds the bottom
    // edge: edge 3 belongs to triangle 6.
    m.edgeTriangles.push_back(2 * i);
  }
  return m;
}

std::string written(const VtuMesh& m, VtuEncoding e) {
  VtuField u{"u", false, {}};
  // One value per point, in point order.
  for (std::size_t i = 0; i < m.x.size(); ++i) u.values.push_back(m.x[i] / 7 + m.y[i]);
  std::ostringstream out;
  WriteVtu(out, m, {u}, e);
  return out.str();
}

void BM_Vtu_Write(benchmark::State& state, VtuEncoding e) {
  const VtuMesh m = square(int(state.range(0)));
  std::size_t bytes = 0;
  // The mesh is built once outside the timing, but each pass also pays for the field and the
  // returned string.
  for (auto _ : state) bytes = written(m, e).size();
  state.counters["points_per_second"] =
      benchmark::Counter(double(m.x.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes"] = double(bytes);
}

void BM_Vtu_Read(benchmark::State& state, VtuEncoding e) {
  // Written before the loop, so only parsing is timed.
  const std::string text = written(square(int(state.range(0))), e);
  std::size_t points = 0;
  for (auto _ : state) points = ParseVtu(text, "bench.vtu").x.size();
  state.counters["points_per_second"] =
      benchmark::Counter(double(points) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The argument is k: 1000 means 1001² = 1002001 points and 2000000 triangles.
BENCHMARK_CAPTURE(BM_Vtu_Write, Binary, VtuEncoding::binary)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Vtu_Write, Text, VtuEncoding::ascii)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Vtu_Read, Binary, VtuEncoding::binary)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Vtu_Read, Text, VtuEncoding::ascii)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
