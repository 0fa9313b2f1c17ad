#pragma once
#include <vector>

#include "core/verbosity.h"
#include "runtime/evalcost.h"
#include "runtime/function.h"
#include "runtime/node.h"

struct Iden;
class Derivation;
class FunctionDef;

// An expression node; every value of the language is one double.
class Expr : public Node {
public:
  virtual double eval() const = 0;
  // A new tree for the derivative with respect to the derivation's variable.
  virtual const Expr* d(Derivation& dv) const = 0;
  // Longest path to a leaf; the compiler bounds it so that evaluation cannot exhaust the stack.
  int height() const { return height_; }
  // One evaluation of the tree; differentiation bounds it, evaluation does not.
  EvalCost cost() const { return cost_; }

protected:
  // Nodes that give no estimate of their own count their height, the least they evaluate.
  explicit Expr(int height) : Expr(height, static_cast<EvalCost>(height)) {}
  Expr(int height, EvalCost cost) : height_(height), cost_(cost) {}

private:
  int height_;
  EvalCost cost_;
};

class EC : public Expr {
public:
  explicit EC(double v) : Expr(1), value(v) {}
  double eval() const override { return value; }
  const Expr* d(Derivation& dv) const override;
  double value;
};

// A number variable (reel or matrice); reads the identifier's storage.
class EV : public Expr {
public:
  explicit EV(Iden* v);
  double eval() const override;
  const Expr* d(Derivation& dv) const override;
  Iden* iden;
};

// The name of the trace level: the running session's verbosity, which is the thread's own.
class EVpint : public Expr {
public:
  explicit EVpint(Iden* v);
  double eval() const override { return static_cast<double>(verbosity.program()); }
  const Expr* d(Derivation& dv) const override;
  Iden* iden;
};

class EVpfloat : public Expr {
public:
  explicit EVpfloat(Iden* v);
  double eval() const override { return *bound; }
  const Expr* d(Derivation& dv) const override;
  Iden* iden;

private:
  const double* bound;
};

// A function of one argument, or unary minus.
class EF : public Expr {
public:
  EF(const CVirt* f, const char* name, const Expr* arg)
      : Expr(arg->height() + 1, evalCost({arg->cost(), f->cost()})), f(f), name(name), arg(arg) {}
  double eval() const override;
  const Expr* d(Derivation& dv) const override;
  const CVirt* f;
  const char* name;
  const Expr* arg;
};

// Two-operand operators and functions of two arguments; both operands are always evaluated, a first.
class EF2 : public Expr {
public:
  EF2(const CVirt2* f, const char* name, const Expr* a, const Expr* b)
      : Expr((a->height() > b->height() ? a->height() : b->height()) + 1, evalCost({a->cost(), b->cost(), f->cost()})),
        f(f), name(name), a(a), b(b) {}
  double eval() const override;
  const Expr* d(Derivation& dv) const override;
  const CVirt2* f;
  const char* name;
  const Expr* a;
  const Expr* b;
};

// A call of a function or subroutine; args are stored last-first like the definition's parameters.
class EFN : public Expr {
public:
  EFN(const FunctionDef* def, std::vector<const Expr*> args);
  double eval() const override;
  // A call follows the chain rule through its body; a formula is differentiated through its expression.
  const Expr* d(Derivation& dv) const override;
  const FunctionDef* def;
  std::vector<const Expr*> args;
};
