/*
 * Builds the disc and square meshes used as backgrounds, and reads vertex values and metric sizes
 * from them.
 */
#include "AdaptFixtures.h"

#include <cmath>

#include "BorderFixture.h"

using namespace zent;

MeshOnGeometry Disc(double h) {
  Border b;
  b.polygon(CirclePoints(int(std::lround(2 * M_PI / h)), 1), 1);
  MeshOnGeometry g;
  g.G.reset(ConstGeometry(b.data()));
  // The sizes go onto the geometry before Generate, which meshes from it.
  for (int i = 0; i < g.G->nbv; ++i) g.G->vertices[i].m = Metric::Isotropic(h);
  // The vertex limit is twice the estimate pi / (sqrt(3)/2 h^2), plus 1000 to spare: 1725 for h =
  // 0.1.
  g.th = Triangles::Generate(*g.G, int32_t(4 * M_PI / (std::sqrt(3.0) * h * h)) + 1000);
  g.th->MakeQuadTree();
  return g;
}

std::unique_ptr<Triangles> SquareGrid(int n, double side) {
  const int nv = (n + 1) * (n + 1), nt = 2 * n * n;
  std::vector<double> xyl(3 * nv);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const int k = j * (n + 1) + i;
      xyl[k] = side * i / n;
      xyl[nv + k] = side * j / n;
      xyl[2 * nv + k] = (i == 0 || j == 0 || i == n || j == n) ? 1 : 0;
    }
  std::vector<int32_t> tri(4 * nt);
  int t = 0;
  auto add = [&](int a, int b, int c) {
    tri[t] = a + 1;
    tri[nt + t] = b + 1;
    tri[2 * nt + t] = c + 1;
    tri[3 * nt + t] = 1;
    ++t;
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int k = j * (n + 1) + i;
      // For n = 2 the first cell gives (0, 1, 4) and (0, 4, 3), both counter-clockwise along the
      // diagonal 0-4.
      add(k, k + 1, k + n + 2);
      add(k, k + n + 2, k + n + 1);
    }
  return std::make_unique<Triangles>(nv, xyl.data(), nt, tri.data());
}

std::vector<double> Sample(const Triangles& th, const std::function<double(const R2&)>& f) {
  std::vector<double> s(th.nbv);
  for (int i = 0; i < th.nbv; ++i) s[i] = f(th.vertices[i].r);
  return s;
}

Sizes SizesOf(const Metric& m) {
  const MetricEigen e(m);
  // A size is 1 / sqrt(eigenvalue), so 100 means 0.1. The larger eigenvalue, taken to be lambda2,
  // gives the fine size.
  return {1 / std::sqrt(e.lambda2), 1 / std::sqrt(e.lambda1), e.v};
}
