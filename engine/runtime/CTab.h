#pragma once
#include "fem/FunctionSpace.h"
#include "runtime/function.h"

struct Iden;
struct EvalContext;

// A P1 array of the language: a function of (x, y) for the expressions. Created without grid and
// values; the first statement that computes it attaches it to a grid.
class CTab : public CVirt2, public P1 {
public:
  // mesh: the mesh identifier current at the declaration; context: the Analyser's.
  CTab(Iden* mesh, const EvalContext* context) : mesh(mesh), context(context) {}
  // At the context's triangle or vertex when it runs on this grid, else by point location.
  double eval(double a, double b) const override;
  // Also makes the mesh identifier name G, with a counted reference.
  void attach(Grid* G) override;

  Iden* mesh;
  const EvalContext* context;
};

// The same for a P0 array; a point outside its mesh gives 0.
class CTabP0 : public CVirt2, public P0 {
public:
  CTabP0(Iden* mesh, const EvalContext* context) : mesh(mesh), context(context) {}
  double eval(double a, double b) const override;
  void attach(Grid* G) override;

  Iden* mesh;
  const EvalContext* context;
};
