#pragma once
#include "runtime/instr.h"

class Analyser;
class CTab;
class Grid;

// u = expression for an array. A continuous one is evaluated at the support point of every degree
// of freedom of the grid the array's mesh names now: until the new values are complete the array
// keeps its old ones and old grid, so that an expression reading the array interpolates it onto a
// rebuilt mesh. A P0 array gets one value per triangle; with a source mesh the expression is
// evaluated on that mesh and each triangle receives its mean over the triangle.
class Iarray : public Instr {
public:
  Iarray(Iden* source, Iden* target, const Expr* value, Analyser* program)
      : source(source), target(target), value(value), program(program) {}
  void execute() const override;
  const Instr* d(Derivation& dv) const override;

  Iden* source;  // may be null
  Iden* target;
  const Expr* value;
  Analyser* program;

private:
  void atSupportPoints(CTab& u, Grid& g) const;
  void atCentroids(const Grid& q, double* out) const;
  void meansFrom(const Grid& s, const Grid& q, double* out) const;
};
