#pragma once
#include "runtime/instr.h"

class Analyser;
class Grid;

// u = expression for a P1 array: evaluated at every vertex of the grid the array's mesh names now.
// Until the new values are complete the array keeps its old ones and old grid, so that an
// expression reading the array interpolates it onto a rebuilt mesh.
class Iarray : public Instr {
public:
  Iarray(Iden* target, const Expr* value, Analyser* program) : target(target), value(value), program(program) {}
  void execute() const override;
  const Instr* d(Derivation& dv) const override;

  Iden* target;
  const Expr* value;
  Analyser* program;
};

// u = expression for a P0 array: one value per triangle of the array's mesh. With a source mesh the
// expression is evaluated on that mesh and each triangle receives its mean over the triangle.
class IarrayP0 : public Instr {
public:
  IarrayP0(Iden* source, Iden* target, const Expr* value, Analyser* program)
      : source(source), target(target), value(value), program(program) {}
  void execute() const override;
  const Instr* d(Derivation& dv) const override;

  Iden* source;  // may be null
  Iden* target;
  const Expr* value;
  Analyser* program;

private:
  void atCentroids(const Grid& q, double* out) const;
  void meansFrom(const Grid& s, const Grid& q, double* out) const;
};
