#pragma once
#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lang/analyser.h"
#include "runtime/expr.h"
#include "runtime/function.h"

class Instr;

// Differentiation of trees with respect to one variable. The new nodes belong to the Analyser like
// every compiled node. Differentiating a call of a function2 starts a derivation of its body with
// respect to a parameter; all of them share the bounds of the statement that began the first.
class Derivation {
public:
  // What one whole derivative may cost: its recursion depth (the stack) and the nodes it makes
  // (repeated derivatives of a product grow geometrically).
  struct Budget {
    int depth = 0;
    std::size_t nodes = 0;
  };
  // Twice the longest expression: room for one body and the functions it calls, within the stack
  // of a sanitizer build.
  static constexpr int kMaxDepth = 2000;
  static constexpr std::size_t kMaxNodes = std::size_t{1} << 20;
  // What one evaluation of a derivative may cost. Nothing is simplified, so each call of a
  // function2 in a derivative calls both partial derivatives of the function: through nested
  // calls the cost doubles at each level while the trees stay small.
  static constexpr EvalCost kMaxCost = 100'000'000;

  Derivation(Analyser& a, Iden* variable, Budget& budget) : a_(a), variable_(variable), budget_(budget) {}
  Derivation(const Derivation&) = delete;
  Derivation& operator=(const Derivation&) = delete;

  Iden* variable() const { return variable_; }
  // The same Analyser and bounds, another variable.
  Derivation with(Iden* v) const { return Derivation(a_, v, budget_); }

  // d(e), computed once per node: derivative trees share subtrees, which would otherwise be
  // differentiated again for every path that reaches them.
  const Expr* of(const Expr* e);
  const Instr* of(const Instr* s);
  // The derivatives of function objects, through their cache slots.
  const CVirt* of(const CVirt* f);
  const CVirt2* dxOf(const CVirt2* f);
  const CVirt2* dyOf(const CVirt2* f);

  template <class T, class... Args>
  T* make(Args&&... args) {
    if (++budget_.nodes > kMaxNodes) tooLarge();
    T* n = a_.make<T>(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<Expr, T>) checkHeight(n->height());
    // Every node made is evaluated with the derivative; statements are counted in their function.
    if constexpr (std::is_base_of_v<Expr, T> || std::is_base_of_v<CVirt, T> || std::is_base_of_v<CVirt2, T>)
      checkCost(n->cost());
    return n;
  }

  // An assignment to target inside the body: refused when target is the variable, whose value the
  // derivative must not change.
  void assigns(const Iden* target) const;

  // The derivative of a function's body: every number the body assigns gets a hidden number that
  // follows its derivative (0 at the start), each assignment sets the derivative before the value,
  // and the result ends holding its derivative. A body differentiated statement by statement alone
  // would take each assigned name for a constant.
  const Instr* body(const Instr* b, Iden* result);
  // The hidden number that follows v's derivative in the body being differentiated, or null when
  // the body does not assign v.
  Iden* derivativeOf(const Iden* v) const;
  // items (two at least) in order, chained so that they run as a loop, not a recursion.
  const Instr* sequence(const std::vector<const Instr*>& items);

  // A node without a derivative: prints why on the console and abandons the whole derivative.
  [[noreturn]] static void refuse(const char* message);

private:
  class Step;
  [[noreturn]] static void tooLarge();
  static void checkHeight(int height);
  static void checkCost(EvalCost cost);

  Analyser& a_;
  Iden* variable_;
  Budget& budget_;
  std::unordered_map<const Expr*, const Expr*> done_;
  std::unordered_map<const Iden*, Iden*> derivatives_;
};
