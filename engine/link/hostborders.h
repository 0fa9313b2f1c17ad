#pragma once
#include "link/HandedBorders.h"
#include "runtime/expr.h"
#include "runtime/meshexpr.h"

class Analyser;

// Walks the hand-in order: the j-th expression border runs its call, the i-th coordinate border
// gives its points; while not collecting they only extend the bounding box. Yields 0.
class HostBorders : public Expr {
public:
  explicit HostBorders(Analyser* an) : Expr(1), an(an) {}
  double eval() const override;
  const Expr* d(Derivation& dv) const override;
  Analyser* an;
};

// The mesh of the handed-in borders, built as buildmesh builds one.
class ESciMesh : public Ebuildmesh {
public:
  explicit ESciMesh(Analyser* an);
};
