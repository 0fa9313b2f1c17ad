#pragma once
#include "runtime/instr.h"

class Analyser;
class Expr;
class Grid;
class SolveList;
struct Iden;

// The grid a statement's mesh identifier names; an execution error when it was never built.
Grid& statementGrid(Iden* mesh);

// solve(unknowns) [with W(r)] body, for N = 1 (floats) to 5 (blocks) unknowns: samples the
// coefficients of the body's pde and on statements, assembles and factorises (or reuses the factors
// kept under W when r != 0), solves and writes the solution into the unknowns.
template <int N>
class Isolve : public Instr {
public:
  Isolve(Analyser& a, Iden* mesh, Iden* with, const Expr* withValue, SolveList* list, const Instr* body)
      : a(a), mesh(mesh), with(with), withValue(withValue), list(list), body(body) {}
  void execute() const override;

  Analyser& a;
  Iden* mesh;
  Iden* with;  // a matrice name or null
  const Expr* withValue;
  SolveList* list;
  const Instr* body;
};

extern template class Isolve<1>;
extern template class Isolve<2>;
extern template class Isolve<3>;
extern template class Isolve<4>;
extern template class Isolve<5>;
