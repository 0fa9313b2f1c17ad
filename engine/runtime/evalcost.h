#pragma once
#include <cstdint>
#include <initializer_list>

// How many evaluations of nodes, function objects and statements one evaluation of a tree makes
// at most. A shared subtree counts once for every path that reaches it, since it is evaluated
// that often. Saturates instead of overflowing.
using EvalCost = std::uint64_t;
inline constexpr EvalCost kEvalCostCeiling = EvalCost{1} << 62;

// a + b, both at most the ceiling.
constexpr EvalCost addCost(EvalCost a, EvalCost b) { return b >= kEvalCostCeiling - a ? kEvalCostCeiling : a + b; }

// One evaluation and those of its parts.
constexpr EvalCost evalCost(std::initializer_list<EvalCost> parts) {
  EvalCost c = 1;
  for (EvalCost p : parts) c = addCost(c, p);
  return c;
}
