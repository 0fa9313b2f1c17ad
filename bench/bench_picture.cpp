// Drawing pictures from plain arrays: a square of n × n cells, two triangles each, with a smooth value
// per vertex (colour bands and isolines) or per triangle, written as PostScript or SVG text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>

#include "graphics/Picture.h"
#include "graphics/PictureDrawing.h"
#include "graphics/PostScriptCanvas.h"
#include "graphics/SvgCanvas.h"

namespace {

// Builds the picture's only layer: vertices row by row, triangles, labelled border edges, then the
// values. The number of values depends on the shading: for n = 50 there are 5000 with one per
// triangle and 2601 with one per vertex.
picture::Picture squarePicture(int n, picture::Shading shading) {
  picture::Picture p;
  p.title = "bench";
  picture::Layer l;
  l.shading = shading;
  picture::MeshArrays& m = l.mesh;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      m.x.push_back(double(i) / n);
      m.y.push_back(double(j) / n);
    }
  // A row holds n + 1 vertices, so with n = 50 the vertex above vertex 0 is number 51.
  const auto at = [n](int i, int j) { return j * (n + 1) + i; };
  // The diagonal from lower left to upper right splits each cell into two counter-clockwise
  // triangles; with n = 50 the first cell gives 0, 1, 52 and 0, 52, 51.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      for (const int v : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)})
        m.triangles.push_back(v);
  // Each step adds one edge on each of the four sides, directed counter-clockwise around the
  // square. Consecutive entries are thus on different sides and do not form a chain.
  for (int i = 0; i < n; ++i)
    for (const auto& [a, b] : {std::pair{at(i, 0), at(i + 1, 0)}, std::pair{at(n, i), at(n, i + 1)},
                               std::pair{at(n - i, n), at(n - i - 1, n)}, std::pair{at(0, n - i), at(0, n - i - 1)}}) {
      m.boundary.push_back(a);
      m.boundary.push_back(b);
      m.boundaryLabels.push_back(1);
    }
  const auto f = [](double x, double y) { return std::sin(6 * x) * std::cos(4 * y); };
  // Triangle shading samples the function at the centroid; the other shadings, surface included,
  // take it at the vertices.
  if (shading == picture::Shading::triangles)
    for (int t = 0; t < m.triangleCount(); ++t) {
      const int* k = &m.triangles[3 * t];
      l.values.push_back(f((m.x[k[0]] + m.x[k[1]] + m.x[k[2]]) / 3, (m.y[k[0]] + m.y[k[1]] + m.y[k[2]]) / 3));
    }
  else
    for (int v = 0; v < m.vertexCount(); ++v) l.values.push_back(f(m.x[v], m.y[v]));
  // m refers to the mesh inside l, so the layer is moved only once everything has been filled in.
  p.layers.push_back(std::move(l));
  return p;
}

template <class CanvasT>
void drawPage(benchmark::State& state, picture::Shading shading) {
  const picture::Picture p = squarePicture(int(state.range(0)), shading);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Preparing the drawing is inside the loop and so is timed with the output; building the
    // picture is not. The string also starts empty each time, so its growth counts too.
    const picture::PictureDrawing drawing(p);
    std::string out;
    // The SVG canvas needs the page height at construction and the PostScript one does not. The
    // choice is made at compile time because the branch not taken need not compile for the other
    // canvas type.
    if constexpr (std::is_same_v<CanvasT, picture::SvgCanvas>) {
      CanvasT canvas(out, drawing.height());
      drawing.draw(canvas);
    } else {
      CanvasT canvas(out);
      drawing.draw(canvas);
    }
    // The canvas has gone out of scope here, so the size includes whatever its destructor may have
    // written.
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  const double triangles = 2.0 * state.range(0) * state.range(0);
  state.counters["triangles"] = triangles;
  state.counters["bytes_per_triangle"] = bytes / triangles;
  // This kind of counter is multiplied by the iteration count before the division by time, so the
  // triangles of a single page are passed.
  state.counters["triangles_per_s"] = benchmark::Counter(triangles, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Picture_BandsPostScript(benchmark::State& s) { drawPage<picture::PostScriptCanvas>(s, picture::Shading::vertices); }
void BM_Picture_BandsSvg(benchmark::State& s) { drawPage<picture::SvgCanvas>(s, picture::Shading::vertices); }
void BM_Picture_CellsPostScript(benchmark::State& s) { drawPage<picture::PostScriptCanvas>(s, picture::Shading::triangles); }
void BM_Picture_SurfacePostScript(benchmark::State& s) { drawPage<picture::PostScriptCanvas>(s, picture::Shading::surface); }

// The argument is the number of cells per side: 50 gives 5000 triangles and 200 gives 80000.
BENCHMARK(BM_Picture_BandsPostScript)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture_BandsSvg)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture_CellsPostScript)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture_SurfacePostScript)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
