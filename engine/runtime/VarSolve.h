#pragma once
#include "runtime/instr.h"

class Analyser;
class CTab;
class Expr;
class Grid;
class KeptMatrix;
struct Iden;

// varsolve(mesh, flag) name(u1, v1, ...) with body, for N = 1 to 3 pairs of unknown and test
// functions: the matrix and right-hand side come from probing the body, read as a(u, v) - l(v) on
// the current triangle and left in the value of name, with hat functions.
// Without flag the matrix is built and discarded; flag 0 builds and keeps it under name; a positive
// flag reuses the kept factors; a negative one reuses them and then releases them.
template <int N>
class Ivarsolve : public Instr {
public:
  Ivarsolve(Analyser& a, Iden* name, Iden* mesh, CTab* const (&u)[N], CTab* const (&v)[N], const Expr* flag,
            const Instr* body)
      : a(a), name(name), mesh(mesh), flag(flag), body(body) {
    for (int k = 0; k < N; ++k) {
      this->u[k] = u[k];
      this->v[k] = v[k];
    }
  }
  void execute() const override;

  Analyser& a;
  Iden* name;
  Iden* mesh;  // null: the active mesh
  CTab* u[N];
  CTab* v[N];
  const Expr* flag;
  const Instr* body;

private:
  // Pairs outside P1: one scalar unknown per degree of freedom, pair after pair.
  void solveInSpaces(Grid& g, KeptMatrix& kept, int mode) const;
};

extern template class Ivarsolve<1>;
extern template class Ivarsolve<2>;
extern template class Ivarsolve<3>;
