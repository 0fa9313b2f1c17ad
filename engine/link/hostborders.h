#pragma once
#include <vector>

#include "runtime/expr.h"
#include "runtime/meshexpr.h"

class Analyser;
class EB;

// The borders the host hands in, kept until the next hand-in empties them.
namespace hostborders {

enum Kind : int { expression = 1, coordinates = 2 };

// A border given by its points: x[0..n-1] then y[0..n-1]. A copy: the host's matrix lives only
// for the call that hands it in.
struct CoordinateBorder {
  std::vector<double> xy;
  int n;
  int k;       // its sign orients the border
  int number;  // the border number, label of its points and segments
};

extern std::vector<int> order;                         // lobj: the kind of each border, in hand-in order
extern std::vector<CoordinateBorder> coordinateList;   // lb
extern std::vector<const EB*> expressionList;          // lexp: calls of the compiled expression borders

}  // namespace hostborders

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
