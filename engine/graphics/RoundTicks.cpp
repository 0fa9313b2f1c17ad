#include "graphics/RoundTicks.h"

#include <algorithm>
#include <cmath>
#include <charconv>

namespace picture {

namespace {

// The k with k·step in [low, high], kept apart from rounding at both ends.
void multiples(double low, double high, double step, double& first, double& last) {
  first = std::ceil(low / step - 1e-9);
  last = std::floor(high / step + 1e-9);
}

}  // namespace

RoundTicks roundTicks(double low, double high, int most) {
  RoundTicks t;
  if (!(std::isfinite(low) && std::isfinite(high))) return t;
  if (high < low) std::swap(low, high);
  most = std::max(most, 1);
  const double span = high - low;
  if (!(span > 1e-12 * std::max(std::fabs(low), std::fabs(high)))) {
    t.values.push_back(low);
    return t;
  }
  // Up the series 1, 2, 5, 10, … from below the even split; the previous step stands by when the first
  // that fits puts no mark in a short range.
  static constexpr double mantissas[] = {1, 2, 5};
  int power = int(std::floor(std::log10(span / most))) - 1;
  double previous = 0;
  for (int i = 0;; ++i) {
    const double step = mantissas[i % 3] * std::pow(10.0, power + i / 3);
    double first, last;
    multiples(low, high, step, first, last);
    if (last - first + 1 > most) {
      previous = step;
      continue;
    }
    if (last < first) {
      // A step as large as the range can miss it: the previous one's first mark.
      multiples(low, high, previous, first, last);
      t.step = previous;
      t.values.push_back(first * previous);
      return t;
    }
    return ticksOfStep(low, high, step);
  }
}

RoundTicks ticksOfStep(double low, double high, double step) {
  RoundTicks t;
  if (!(step > 0)) return t;
  t.step = step;
  double first, last;
  multiples(low, high, step, first, last);
  if (!(last - first < 1e4)) return t;  // not a step for this range
  for (double k = first; k <= last; ++k) t.values.push_back(k * step);
  return t;
}

std::string tickText(double v, double step) {
  char text[64];
  std::to_chars_result r;
  if (v == 0) v = 0;  // no "-0"
  if (!(step > 0)) {
    r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6);
    return {text, r.ptr};
  }
  if (std::fabs(v) < 1e-6 * step) v = 0;  // no "-0" from a mark computed near zero
  const int stepPower = int(std::floor(std::log10(step) + 1e-9));
  const double largest = std::max(std::fabs(v), step);
  if (stepPower < -4 || largest >= 1e6) {
    const int digits = int(std::floor(std::log10(largest) + 1e-9)) - stepPower + 1;
    r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, std::max(digits, 1));
  } else {
    r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, std::max(-stepPower, 0));
  }
  return {text, r.ptr};
}

}  // namespace picture
