#pragma once
#include "runtime/expr.h"

class Analyser;
class Grid;
class RefItem;

// int(mesh)(f) over the triangles, int(mesh, labels...)(f) along the boundary edges with those
// labels. Inside an assembly loop only the loop's current triangle is visited.
class Eintegral : public Expr {
public:
  // degree: the highest of the arrays the integrand reads; beyond 1 the triangles take the rule
  // exact for products of two of them.
  Eintegral(const Expr* integrand, const RefItem* refs, Analyser* program, int degree = 1);
  double eval() const override;
  const Expr* d(Derivation& dv) const override;

  const Expr* integrand;
  const RefItem* refs;
  Analyser* program;
  int degree;

private:
  double alongBoundary(Grid& s, int first, int last) const;
  double overTriangles(Grid& s, int first, int last) const;
  double byRule(Grid& s, int first, int last) const;
  // Inside an assembly on the active mesh r: the points of s that r's triangle k holds.
  double fromOtherMesh(Grid& r, int k, Grid& s) const;
};
