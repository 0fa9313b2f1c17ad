#pragma once
#include "fem/SamplePoint.h"

// The terms of one equation of a pde or boundary condition, for unknown k: rhs is the right-hand
// side (read on unknown 0), the others the coefficients of the operators applied to unknown k.
struct Term {
  enum Op { rhs = 0, self, dx, dy, dnu, laplace, dxx, dxy, dyx, dyy };
};

// The coefficients of a statement, evaluated by the language at the points fem chooses.
class CoefficientSource {
public:
  virtual ~CoefficientSource() = default;
  // The values that follow are at p.
  virtual void moveTo(const SamplePoint& p) = 0;
  // 0 for an absent term.
  virtual double value(int unknown, Term::Op op) const = 0;
};
