#pragma once
#include "fem/Function.h"
#include "runtime/function.h"

struct Iden;
struct EvalContext;

// A finite-element array of the language (femp0, femp1, femp2): a function of (x, y) for the
// expressions. Created without grid and values; the first statement that computes it attaches it
// to a grid.
class CTab : public CVirt2, public Function {
public:
  // mesh: the mesh identifier current at the declaration; context: the Analyser's.
  CTab(Iden* mesh, const EvalContext* context, const Element& e = Element::p1())
      : Function(e), mesh(mesh), context(context) {}
  // At the context's triangle or vertex when it runs on this grid, else by point location; a
  // discontinuous array is 0 at a point outside its mesh.
  double eval(double a, double b) const override;
  // Also makes the mesh identifier name G, with a counted reference.
  void attach(Grid* G) override;

  Iden* mesh;
  const EvalContext* context;

private:
  double evalDiscontinuous(double a, double b) const;
};
