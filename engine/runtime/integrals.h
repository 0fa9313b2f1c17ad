#pragma once
#include "runtime/expr.h"

class Analyser;
class Grid;
class RefItem;

class SegmentRule;
class TriangleRule;

// int(mesh)(f) over the triangles, int(mesh, labels...)(f) along the boundary edges with those
// labels. Inside an assembly loop only the loop's current triangle is visited. Without a degree the
// rules are the side midpoints in triangles and the midpoint along edges; degree = N asks for a rule
// exact to degree N.
class Eintegral : public Expr {
public:
  // arrayDegree: the highest of the arrays the integrand reads; beyond 1 the default rule in the
  // triangles is the one exact for products of two of them and a linear coefficient.
  Eintegral(const Expr* integrand, const RefItem* refs, const Expr* degree, Analyser* program, int arrayDegree = 1);
  double eval() const override;
  const Expr* d(Derivation& dv) const override;

  const Expr* integrand;
  const RefItem* refs;
  const Expr* degree;  // null: the default rules
  Analyser* program;
  int arrayDegree;

private:
  // The degree asked for, 0 for the default rules.
  int degreeAsked() const;
  double alongBoundary(Grid& s, int first, int last, const SegmentRule& rule) const;
  double overTriangles(Grid& s, int first, int last, const TriangleRule& rule) const;
  // Inside an assembly on the active mesh r: the points of s that r's triangle k holds.
  double fromOtherMesh(Grid& r, int k, Grid& s) const;
};
