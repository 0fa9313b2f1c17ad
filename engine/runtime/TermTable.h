#pragma once
#include <vector>

#include "fem/CoefficientSource.h"
#include "runtime/node.h"

class Expr;

// Operator terms of a pde (width 10) or on (width 5) statement: per unknown j and operator op, a
// coefficient expression and a code at j*width + op.
class TermTable : public Node, public Term {
public:
  static constexpr int kPdeWidth = 10;
  static constexpr int kOnWidth = 5;
  static constexpr int kAbsent = -1;

  TermTable(int unknowns, int width)
      : width(width), coefficient(unknowns * width, nullptr), code(unknowns * width, kAbsent) {}

  bool present(int unknown, int op) const { return code[unknown * width + op] != kAbsent; }
  // The coefficient of the term at the current point: 0 when absent, else +-1, +-1/e or +-e.
  double value(int unknown, int op) const;

  int width;
  std::vector<const Expr*> coefficient;
  std::vector<int> code;
};
