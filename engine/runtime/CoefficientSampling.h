#pragma once
#include "runtime/instr.h"

class Analyser;
class RefItem;
class SolveList;
class TermTable;

// pde(u) of a solve: runs its on statements, then hands fem its coefficients for equation q, to be
// evaluated at the points fem chooses.
class Ipde : public Instr {
public:
  Ipde(SolveList* list, int q, const TermTable* terms, const Instr* body, Analyser& a)
      : list(list), q(q), terms(terms), body(body), a(a) {}
  void execute() const override;

  SolveList* list;
  int q;
  const TermTable* terms;
  const Instr* body;
  Analyser& a;
};

// on(labels) of equation q: with a dnu term, the Robin coefficient and the boundary right-hand side
// on the matching edges; without, the Dirichlet value at the matching degrees of freedom.
class Isur : public Instr {
public:
  Isur(SolveList* list, int q, const RefItem* labels, const TermTable* terms, Analyser& a)
      : list(list), q(q), labels(labels), terms(terms), a(a) {}
  void execute() const override;

  SolveList* list;
  int q;
  const RefItem* labels;  // chain ending in an item without mesh
  const TermTable* terms;
  Analyser& a;
};
