/*
 * Finds each corner's angle from its two sides and keeps the least.
 */
#pragma once
#include <algorithm>
#include <cmath>

// Smallest angle of the triangle (a, b, c), in degrees.
inline double SmallestAngle(double ax, double ay, double bx, double by, double cx, double cy) {
  const double px[3] = {ax, bx, cx}, py[3] = {ay, by, cy};
  double least = 180;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const double ux = px[j] - px[i], uy = py[j] - py[i], vx = px[k] - px[i], vy = py[k] - py[i];
    // The absolute cross product makes vertex order irrelevant; sides (1,0) and (0,1) give
    // atan2(1, 0), 90 degrees.
    least = std::min(least, std::atan2(std::abs(ux * vy - uy * vx), ux * vx + uy * vy) * 180 / M_PI);
  }
  return least;
}
