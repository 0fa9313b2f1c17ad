#pragma once
// Quality figures of a mesh as the language holds it.
#include <algorithm>
#include <cmath>

#include "fem/Grid.h"

struct GridQuality {
  double minAngle = 180;  // degrees
  double area = 0;        // sum of the triangle areas
  int negative = 0;       // triangles turning clockwise or flat
};

inline GridQuality QualityOf(const Grid& g) {
  GridQuality q;
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) x[i] = t.v[i]->x, y[i] = t.v[i]->y;
    const double a2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    q.negative += a2 <= 0;
    q.area += a2 / 2;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, l = (i + 2) % 3;
      const double ux = x[j] - x[i], uy = y[j] - y[i], vx = x[l] - x[i], vy = y[l] - y[i];
      const double angle = std::atan2(std::abs(ux * vy - uy * vx), ux * vx + uy * vy) * 180 / M_PI;
      q.minAngle = std::min(q.minAngle, angle);
    }
  }
  return q;
}
