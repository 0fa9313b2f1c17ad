#pragma once
#include "runtime/function.h"

// The operator objects every compiled arithmetic node shares, created once with the engine.
namespace ops {
CVirt2& sum();         // a + b, partial derivatives 1 and 1
CVirt2& difference();  // a - b, partial derivatives 1 and -1
CVirt2& product();     // CMonome2 (1, 1, 1)
CVirt2& quotient();    // CMonome2 (1, 1, -1)
CVirt& negation();     // CMonome (-1, 1)
CVirt& zero();         // CMonome (0, 0)
CVirt2& zero2();       // CMonome2 (0, 0, 0)

// Routines behind the objects each comparison, logical operator and ^ gets for itself.
float power(float a, float b);
float less(float a, float b);
float lessEqual(float a, float b);
float greater(float a, float b);
float greaterEqual(float a, float b);
float equal(float a, float b);
float different(float a, float b);
float logicalAnd(float a, float b);
float logicalOr(float a, float b);
}  // namespace ops
