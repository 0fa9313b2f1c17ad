/*
 * Computes monomials from the coefficient by repeated steps: c = 3, a = 2, n = -2 gives 3 / 2 / 2
 * = 0.75.
 */
#include "runtime/function.h"

namespace {
double monomial(double r, double a, int n) {
  for (int i = 0; i < n; ++i) r *= a;
  for (int i = 0; i > n; --i) r /= a;
  return r;
}
}  // namespace

double CMonome::eval(double a) const { return monomial(c, a, n); }
double CMonome2::eval(double a, double b) const { return monomial(monomial(c, a, n), b, m); }
