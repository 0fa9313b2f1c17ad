/*
 * Cuts a value range into equal bands and gives each band a colour. The constructor settles first
 * whether the range is flat, and level and band test that before using the span, so band does not
 * divide by zero. A band number goes on to color, which turns -1 into grey.
 */
#include "graphics/ColorScale.h"

#include <algorithm>
#include <cmath>

namespace picture {

namespace {

// Blue, cyan, green, yellow, red, interpolated linearly.
constexpr Rgb stops[] = {{0.10, 0.15, 0.75}, {0.10, 0.65, 0.95}, {0.35, 0.80, 0.35}, {0.98, 0.85, 0.15},
                         {0.80, 0.08, 0.08}};
constexpr int stopCount = sizeof stops / sizeof stops[0];

}  // namespace

ColorScale::ColorScale(double low, double high)
    : low_(low), high_(high), flat_(!(std::isfinite(low) && std::isfinite(high) && high - low > 0)) {
  // A range too narrow for the doubles to tell the bands apart is flat as well.
  if (!flat_ && !(high_ - low_ > 1e-12 * std::max(std::fabs(low_), std::fabs(high_)))) flat_ = true;
  if (flat_) {
    if (!std::isfinite(low_)) low_ = std::isfinite(high_) ? high_ : 0;
    high_ = low_;
  }
}

double ColorScale::level(int k) const {
  if (flat_) return low_;
  if (k >= bands) return high_;
  return low_ + (high_ - low_) * k / bands;
}

int ColorScale::band(double v) const {
  if (std::isnan(v)) return -1;
  if (flat_) return bands / 2;
  const double t = (v - low_) / (high_ - low_) * bands;
  if (!(t > 0)) return 0;
  // Infinity must stop here, since casting it to int is undefined.
  if (t >= bands) return bands - 1;
  return int(t);
}

Rgb ColorScale::color(int band) {
  if (band < 0) return missing();
  const double t = double(std::clamp(band, 0, bands - 1)) / (bands - 1) * (stopCount - 1);
  // Band 19 gives t = 4; holding i at 3 makes f 1 and keeps b inside stops.
  const int i = std::min(int(t), stopCount - 2);
  const double f = t - i;
  const Rgb& a = stops[i];
  const Rgb& b = stops[i + 1];
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

}  // namespace picture
