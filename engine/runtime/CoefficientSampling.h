#pragma once
#include <vector>

#include "runtime/instr.h"

class Analyser;
class RefItem;
class SolveList;
class TermTable;

// pde(u) of a solve: runs its on statements, then samples its coefficients into the solve's work
// arrays for equation q: the right-hand side at the midpoints of the sides of every triangle, the
// operator coefficients at the centroids.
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
// on the matching edges; without, the Dirichlet value at the matching vertices.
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

private:
  void robin(const std::vector<int>& wanted) const;
  void dirichlet(const std::vector<int>& wanted) const;
};
