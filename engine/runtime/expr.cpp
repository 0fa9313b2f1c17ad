/*
 * Evaluates expression trees by recursion: a node evaluates its operands, then combines their
 * doubles. Height and cost are worked out from the operands in the constructors, so a tree is
 * built from its leaves up. Variables and calls go through identifier storage, which is how
 * statements and expressions exchange values.
 */
#include "runtime/expr.h"

#include <algorithm>

#include "lang/iden.h"
#include "runtime/function.h"
#include "runtime/instr.h"
#include "runtime/userfunction.h"

EV::EV(Iden* v) : Expr(1), iden(v) { v->numberStorage(); }
double EV::eval() const { return iden->value[0]; }
EVpint::EVpint(Iden* v) : Expr(1), iden(v) {}
EVpfloat::EVpfloat(Iden* v) : Expr(1), iden(v), bound(v->boundFloat()) {}

double EF::eval() const { return f->eval(arg->eval()); }

double EF2::eval() const {
  // Separate locals fix the order, because C++ does not specify the order in which call arguments
  // are evaluated.
  double va = a->eval();
  double vb = b->eval();
  return f->eval(va, vb);
}

namespace {
int tallest(const std::vector<const Expr*>& args) {
  int h = 0;
  for (const Expr* e : args) h = std::max(h, e->height());
  return h;
}

EvalCost callCost(const FunctionDef* def, const std::vector<const Expr*>& args) {
  EvalCost c = evalCost({def->cost});
  for (const Expr* e : args) c = addCost(c, e->cost());
  return c;
}
}  // namespace

EFN::EFN(const FunctionDef* def, std::vector<const Expr*> a)
    : Expr(tallest(a) + 1, callCost(def, a)), def(def), args(std::move(a)) {}

double EFN::eval() const {
  CallDepth guard;
  // Each argument lands in its parameter before the next one is evaluated.
  for (std::size_t i = 0; i < args.size(); ++i) def->params[i]->value[0] = args[i]->eval();
  // The body reads the parameters from their storage and leaves its answer in result, so all
  // arguments must be stored before it runs.
  def->body->execute();
  return def->result->value[0];
}
