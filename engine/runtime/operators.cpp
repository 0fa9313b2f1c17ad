#include "runtime/operators.h"

#include <cmath>

namespace ops {
namespace {
float add(float a, float b) { return a + b; }
float subtract(float a, float b) { return a - b; }

// Shared objects with their derivative slots preset, built on first use.
struct Shared {
  CMonome2 one2{1, 0, 0};
  CMonome2 minusOne2{-1, 0, 0};
  CFunc2 sum{add};
  CFunc2 difference{subtract};
  CMonome2 product{1, 1, 1};
  CMonome2 quotient{1, 1, -1};
  CMonome negation{-1, 1};
  CMonome zero{0, 0};
  CMonome2 zero2{0, 0, 0};
  Shared() {
    sum.dxCache = &one2;
    sum.dyCache = &one2;
    difference.dxCache = &one2;
    difference.dyCache = &minusOne2;
  }
};

Shared& shared() {
  static Shared s;
  return s;
}
}  // namespace

CVirt2& sum() { return shared().sum; }
CVirt2& difference() { return shared().difference; }
CVirt2& product() { return shared().product; }
CVirt2& quotient() { return shared().quotient; }
CVirt& negation() { return shared().negation; }
CVirt& zero() { return shared().zero; }
CVirt2& zero2() { return shared().zero2; }

float power(float a, float b) { return std::pow(a, b); }
// Built-in comparisons are false with a NaN operand; != is their negation and so true.
float less(float a, float b) { return a < b ? 1.f : 0.f; }
float lessEqual(float a, float b) { return a <= b ? 1.f : 0.f; }
float greater(float a, float b) { return a > b ? 1.f : 0.f; }
float greaterEqual(float a, float b) { return a >= b ? 1.f : 0.f; }
float equal(float a, float b) { return a == b ? 1.f : 0.f; }
float different(float a, float b) { return a == b ? 0.f : 1.f; }
// NaN != 0 holds, so a NaN operand counts as true.
float logicalAnd(float a, float b) { return (a != 0 && b != 0) ? 1.f : 0.f; }
float logicalOr(float a, float b) { return (a != 0 || b != 0) ? 1.f : 0.f; }
}  // namespace ops
