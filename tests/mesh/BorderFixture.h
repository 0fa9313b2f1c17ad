#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/ConstGeometry.h"
#include "mesh/Mesh2.h"

// Border points and segments built by hand, as border statements would collect them.
struct Border {
  std::vector<double> x, y;
  std::vector<int32_t> pointRef, segments, segmentRef, lastEdge;

  int point(double px, double py, int ref = 1) {
    x.push_back(px);
    y.push_back(py);
    pointRef.push_back(ref);
    return int(x.size()) - 1;
  }
  int segment(int a, int b, int ref = 1) {
    segments.push_back(a);
    segments.push_back(b);
    segmentRef.push_back(ref);
    return int(segmentRef.size()) - 1;
  }
  // Closed polygon through pts in their order; a sub-domain on its left when asked.
  void polygon(const std::vector<zent::R2>& pts, int ref, bool subdomain = true) {
    const int first = int(x.size());
    for (const zent::R2& p : pts) point(p.x, p.y, ref);
    const int n = int(pts.size());
    int last = 0;
    for (int k = 0; k < n; ++k) last = segment(first + k, first + (k + 1) % n, ref);
    if (subdomain) lastEdge.push_back(last);
  }
  zent::BorderData data() const {
    zent::BorderData d;
    d.nbp = int32_t(x.size());
    d.x = x.data();
    d.y = y.data();
    d.pointRef = pointRef.data();
    d.nbs = int32_t(segmentRef.size());
    d.segments = segments.data();
    d.segmentRef = segmentRef.data();
    d.nbsd = int32_t(lastEdge.size());
    d.lastEdge = lastEdge.data();
    return d;
  }
};

// n points of the circle of centre c and radius r, counter-clockwise (clockwise when r < 0).
inline std::vector<zent::R2> CirclePoints(int n, double r, zent::R2 c = {0, 0}) {
  std::vector<zent::R2> p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    p.emplace_back(c.x + std::abs(r) * std::cos(a), c.y + r * std::sin(a));
  }
  return p;
}

inline std::vector<zent::R2> UnitSquare() { return {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; }
