#pragma once
#include "runtime/function.h"

#include <memory>

// The operator objects every compiled arithmetic node of a session shares, created on first use. They
// are the running session's (runtime/RunContext.h): its nodes point at them.
namespace ops {
struct SharedOperators;
extern thread_local std::shared_ptr<SharedOperators> sharedOperators;

CVirt2& sum();         // a + b, partial derivatives 1 and 1
CVirt2& difference();  // a - b, partial derivatives 1 and -1
CVirt2& product();     // CMonome2 (1, 1, 1)
// a * b, except that a zero factor gives 0 even against an infinite or undefined one: the factors
// of the chain rule, where a term whose operand does not move vanishes (d(a^2) at a < 0 multiplies
// the undefined log(a) by 0). Partial derivatives b and a.
CVirt2& weight();
CVirt2& quotient();    // CMonome2 (1, 1, -1)
CVirt& negation();     // CMonome (-1, 1)
CVirt& zero();         // CMonome (0, 0)
CVirt2& zero2();       // CMonome2 (0, 0, 0)

// Routines behind the objects each comparison, logical operator and ^ gets for itself.
double power(double a, double b);
double less(double a, double b);
double lessEqual(double a, double b);
double greater(double a, double b);
double greaterEqual(double a, double b);
double equal(double a, double b);
double different(double a, double b);
double logicalAnd(double a, double b);
double logicalOr(double a, double b);
}  // namespace ops
