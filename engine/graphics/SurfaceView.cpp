/*
 * Projects a height field over a triangle mesh onto the page and prepares it for painting from
 * back to front. Each vertex is lifted by its scaled value, turned and tilted, and a second copy
 * of it is kept on the floor for the boundary. The triangles then get a brightness from their
 * normal and a place in the drawing order from their depth. Vertex i and its foot nv + i stay
 * paired throughout, and the input mesh is left unchanged.
 */
#include "graphics/SurfaceView.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace picture {

namespace {

constexpr double azimuth = -0.6, elevation = 0.6, relief = 0.4;

struct Vec {
  double x, y, z;
};

Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec unit(Vec a) {
  const double n = std::sqrt(dot(a, a));
  // A triangle without area has a zero cross product; it gets the upward normal instead of a
  // division by zero.
  return n > 0 ? Vec{a.x / n, a.y / n, a.z / n} : Vec{0, 0, 1};
}

}  // namespace

SurfaceView viewSurface(const MeshArrays& m, const std::vector<double>& values, const ColorScale& s) {
  const int nv = m.vertexCount();
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool any = false;
  for (int i = 0; i < nv; ++i) {
    // One vertex that is not finite would spoil the extent, and with it the height of the whole
    // surface.
    if (!(std::isfinite(m.x[i]) && std::isfinite(m.y[i]))) continue;
    xmin = any ? std::min(xmin, m.x[i]) : m.x[i];
    xmax = any ? std::max(xmax, m.x[i]) : m.x[i];
    ymin = any ? std::min(ymin, m.y[i]) : m.y[i];
    ymax = any ? std::max(ymax, m.y[i]) : m.y[i];
    any = true;
  }
  const double height = relief * std::max(xmax - xmin, ymax - ymin);
  const double ca = std::cos(azimuth), sa = std::sin(azimuth), ce = std::cos(elevation), se = std::sin(elevation);

  // Turned about the vertical, then tilted towards the viewer: u across the page, w away from it.
  std::vector<Vec> turned(2 * std::size_t(nv));
  for (int i = 0; i < nv; ++i) {
    const double x = m.x[i] - xmin, y = m.y[i] - ymin, v = values[i];
    // With a scale from 0 to 10 and a mesh extent of 2, height is 0.8 and a value of 5 stands at
    // 0.4. Values outside the scale are clamped to its ends, and a flat scale is caught first
    // because its range would be the divisor.
    const double z = std::isfinite(v) && !s.flat() ? (std::clamp(v, s.low(), s.high()) - s.low()) / (s.high() - s.low()) * height : 0;
    const double u = ca * x - sa * y, w = sa * x + ca * y;
    turned[i] = {u, w, z};
    turned[nv + i] = {u, w, 0};
  }
  SurfaceView view;
  view.mesh.x.resize(2 * std::size_t(nv));
  view.mesh.y.resize(2 * std::size_t(nv));
  std::vector<double> depth(2 * std::size_t(nv));
  for (std::size_t i = 0; i < turned.size(); ++i) {
    const Vec p = turned[i];
    view.mesh.x[i] = p.x;
    view.mesh.y[i] = p.y * se + p.z * ce;
    // Depth grows away from the viewer, and a raised point comes nearer.
    depth[i] = p.y * ce - p.z * se;
  }
  view.mesh.triangles = m.triangles;
  view.mesh.boundary = m.boundary;
  // Moves the boundary from the surface vertices to their feet, which start at index nv.
  for (int& v : view.mesh.boundary) v += nv;
  view.mesh.boundaryLabels = m.boundaryLabels;

  const int nt = m.triangleCount();
  std::vector<double> triangleDepth(nt);
  view.light.resize(nt);
  const Vec light = unit({-0.5, -0.8, 1.2});
  for (int t = 0; t < nt; ++t) {
    const int* k = &m.triangles[3 * t];
    // The sum orders the triangles as the mean would, so no division is needed.
    triangleDepth[t] = depth[k[0]] + depth[k[1]] + depth[k[2]];
    const Vec a = turned[k[0]], b = turned[k[1]], c = turned[k[2]];
    const Vec n = unit(cross({b.x - a.x, b.y - a.y, b.z - a.z}, {c.x - a.x, c.y - a.y, c.z - a.z}));
    // The absolute value makes the brightness independent of whether the corners run clockwise or
    // not.
    view.light[t] = std::fabs(dot(n, light));
  }
  view.order.resize(nt);
  std::iota(view.order.begin(), view.order.end(), 0);
  // Farthest first, so that nearer triangles cover those behind them; equal depths keep the mesh's
  // order.
  std::stable_sort(view.order.begin(), view.order.end(),
                   [&](int a, int b) { return triangleDepth[a] > triangleDepth[b]; });
  return view;
}

}  // namespace picture
