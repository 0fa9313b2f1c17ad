#pragma once
#include "runtime/expr.h"
#include "runtime/instr.h"

class Analyser;

// The object of a border name: a curve t -> (x, y) for t from start to end, computed by the body.
class BorderDef : public Node {
public:
  BorderDef(double* x, double* y, double* label, double* t, const Expr* start, const Expr* end, const Instr* body,
            int number)
      : x(x), y(y), label(label), t(t), start(start), end(end), body(body), number(number) {}
  double* x;
  double* y;
  double* label;
  double* t;
  const Expr* start;
  const Expr* end;
  const Instr* body;
  int number;  // counts the border definitions of the Analyser from 1
};

// A border called with a number of points: feeds the context's Frontiere, yields 0.
class EB : public Expr {
public:
  // Points one call may produce; the Frontiere merges points by a scan over all of them.
  static constexpr int kMaxPoints = 20000;

  EB(const BorderDef* def, const Expr* count, Analyser* an) : Expr(count->height() + 1), def(def), count(count), an(an) {}
  double eval() const override;
  const Expr* d(Derivation& dv) const override;
  const BorderDef* def;
  const Expr* count;
  Analyser* an;
};
