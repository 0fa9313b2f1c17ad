/*
 * Creates the operator objects that arithmetic nodes share and hands out references into one
 * block. Each accessor goes through shared(), which builds the block when the thread's pointer is
 * empty, so the derivative slots are filled before a caller sees an operator. The free functions
 * at the end keep no state; the comparisons and logical ones answer with 1.0 or 0.0.
 */
#include "runtime/operators.h"

#include <cmath>

namespace ops {
namespace {
double add(double a, double b) { return a + b; }
double subtract(double a, double b) { return a - b; }
double weigh(double a, double b) { return a == 0 || b == 0 ? 0.0 : a * b; }
}  // namespace

// Shared objects with their derivative slots preset.
struct SharedOperators {
  CMonome2 one2{1, 0, 0};
  CMonome2 minusOne2{-1, 0, 0};
  CFunc2 sum{add};
  CFunc2 difference{subtract};
  CMonome2 product{1, 1, 1};
  CMonome2 second2{1, 0, 1};
  CMonome2 first2{1, 1, 0};
  CFunc2 weight{weigh};
  CMonome2 quotient{1, 1, -1};
  CMonome negation{-1, 1};
  CMonome zero{0, 0};
  CMonome2 zero2{0, 0, 0};
  // The slots hold addresses of sibling members, so a block must stay where it was built: copying
  // it would leave the copy's slots pointing into the original.
  SharedOperators() {
    sum.dxCache = &one2;
    sum.dyCache = &one2;
    difference.dxCache = &one2;
    difference.dyCache = &minusOne2;
    weight.dxCache = &second2;
    weight.dyCache = &first2;
  }
};

thread_local std::shared_ptr<SharedOperators> sharedOperators;

namespace {
SharedOperators& shared() {
  // Clearing the pointer makes the next call build a new block, but nodes keep plain addresses
  // into the old one, which must therefore outlive them.
  if (!sharedOperators) sharedOperators = std::make_shared<SharedOperators>();
  return *sharedOperators;
}
}  // namespace

CVirt2& sum() { return shared().sum; }
CVirt2& difference() { return shared().difference; }
CVirt2& product() { return shared().product; }
CVirt2& weight() { return shared().weight; }
CVirt2& quotient() { return shared().quotient; }
CVirt& negation() { return shared().negation; }
CVirt& zero() { return shared().zero; }
CVirt2& zero2() { return shared().zero2; }

double power(double a, double b) { return std::pow(a, b); }
// Built-in comparisons are false with a NaN operand; != is their negation and so true.
double less(double a, double b) { return a < b ? 1.0 : 0.0; }
double lessEqual(double a, double b) { return a <= b ? 1.0 : 0.0; }
double greater(double a, double b) { return a > b ? 1.0 : 0.0; }
double greaterEqual(double a, double b) { return a >= b ? 1.0 : 0.0; }
double equal(double a, double b) { return a == b ? 1.0 : 0.0; }
double different(double a, double b) { return a == b ? 0.0 : 1.0; }
// NaN != 0 holds, so a NaN operand counts as true.
double logicalAnd(double a, double b) { return (a != 0 && b != 0) ? 1.0 : 0.0; }
double logicalOr(double a, double b) { return (a != 0 || b != 0) ? 1.0 : 0.0; }
}  // namespace ops
