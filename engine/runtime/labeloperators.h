#pragma once
#include "runtime/expr.h"

class Analyser;
class RefItem;

// dx(u) or dy(u) of a continuous array: the gradient of u at the current point of the current triangle, or in the triangle
// holding the current point.
class Eop : public Expr {
public:
  Eop(Iden* array, int op, Analyser* program) : Expr(1), array(array), op(op), program(program) {}
  double eval() const override;
  const Expr* d(Derivation& dv) const override;

  Iden* array;
  int op;  // the token of dx or dy
  Analyser* program;
};

// Id(labels): 1 where the P1 interpolant on the active mesh of the indicator of the last label
// written reaches one half, else 0.
class EHeavyside : public Expr {
public:
  EHeavyside(const RefItem* refs, Analyser* program);
  double eval() const override;
  const Expr* d(Derivation& dv) const override;

  const RefItem* refs;
  Analyser* program;
};

// on(labels)(p)(u = g): the penalised Dirichlet term at a listed vertex of an assembly, the
// rounded indicator of the listed labels elsewhere.
class Epenalty : public Expr {
public:
  Epenalty(const Expr* left, const Expr* right, const Expr* coefficient, const RefItem* refs, Analyser* program);
  double eval() const override;
  const Expr* d(Derivation& dv) const override;

  const Expr* left;
  const Expr* right;
  const Expr* coefficient;
  const RefItem* refs;
  Analyser* program;
};
