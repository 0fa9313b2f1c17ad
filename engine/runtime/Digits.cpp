/*
 * Reads and checks the digit count, then formats numbers with it.
 */
#include "runtime/Digits.h"

#include <cmath>
#include <cstdio>

#include "core/ShortestText.h"
#include "core/clerror.h"
#include "lang/iden.h"

namespace {
constexpr int kDefaultDigits = 6, kExactDigits = 17;
}

int significantDigits(const Iden* digits) {
  const double d = digits && digits->value ? digits->value[0] : kDefaultDigits;
  // The range is tested first and NaN fails it, so int(d) converts only whole numbers from 1 to
  // 17; 6.5 is refused.
  if (d >= 1 && d <= kExactDigits && d == std::floor(d)) return int(d);
  throw ErrorExec(Chaine(("digits is " + shortestText(d) + ": it must be a whole number from 1 to 17").c_str()));
}

std::string numberText(double v, int digits) {
  if (digits >= kExactDigits) return shortestText(v);
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
}
