#pragma once
#include <climits>
#include <cmath>

// Truncation toward zero, clamped to the int range; NaN gives 0.
inline int truncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}
