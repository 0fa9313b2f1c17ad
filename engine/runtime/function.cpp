#include "runtime/function.h"

namespace {
float monomial(float r, float a, int n) {
  for (int i = 0; i < n; ++i) r *= a;
  for (int i = 0; i > n; --i) r /= a;
  return r;
}
}  // namespace

float CMonome::eval(float a) const { return monomial(c, a, n); }
float CMonome2::eval(float a, float b) const { return monomial(monomial(c, a, n), b, m); }
