/*
 * Drives symbolic differentiation: the overloads of of() dispatch to each node's own rule, and the
 * rules call back here for their parts. Results are remembered, per derivation for expressions and
 * on the object itself for functions, while the shared budget bounds recursion and node count. For
 * function bodies, hidden variables carry the derivatives of the assigned numbers alongside their
 * values.
 */
#include "runtime/derivation.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/clerror.h"
#include "lang/compile_expr.h"
#include "runtime/function.h"
#include "runtime/expr.h"
#include "runtime/instr.h"
#include "lang/iden.h"

// One level of recursion, counted across all the derivations of one statement.
class Derivation::Step {
public:
  explicit Step(Budget& b) : b_(b) {
    // Checked before counting: a throwing constructor gets no destructor call, so the depth must
    // still be unchanged here.
    if (b_.depth >= kMaxDepth) throw ErrorExec(Chaine(" Derivative too deeply nested"));
    ++b_.depth;
  }
  ~Step() { --b_.depth; }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

private:
  Budget& b_;
};

const Expr* Derivation::of(const Expr* e) {
  // The result depends on the variable, so this cache belongs to one derivation; with() starts
  // another with an empty one.
  if (auto at = done_.find(e); at != done_.end()) return at->second;
  Step step(budget_);
  const Expr* r = e->d(*this);
  done_.emplace(e, r);
  return r;
}

const Instr* Derivation::of(const Instr* s) {
  Step step(budget_);
  return s->d(*this);
}

const CVirt* Derivation::of(const CVirt* f) {
  // The slot is filled only once d() returns, so a refused derivative leaves it null.
  if (!f->derivative) {
    Step step(budget_);
    f->derivative = f->d(*this);
  }
  return f->derivative;
}

const CVirt2* Derivation::dxOf(const CVirt2* f) {
  if (!f->dxCache) {
    Step step(budget_);
    f->dxCache = f->dx(*this);
  }
  return f->dxCache;
}

const CVirt2* Derivation::dyOf(const CVirt2* f) {
  if (!f->dyCache) {
    Step step(budget_);
    f->dyCache = f->dy(*this);
  }
  return f->dyCache;
}

void Derivation::refuse(const char* message) {
  std::printf("%s\n", message);
  throw ErrorExec(Chaine(message));
}

void Derivation::assigns(const Iden* target) const {
  if (target == variable_)
    throw ErrorExec(Chaine(" derive: the function assigns to its variable ") + Chaine(target->name.c_str()));
}

const Instr* Derivation::body(const Instr* b, Iden* result) {
  std::vector<Iden*> names;
  b->assigned(names);
  // The result is listed even if the body never assigns it, because its derivative is read at the
  // end.
  names.push_back(result);
  std::vector<const Instr*> items;
  for (Iden* v : names) {
    // Names bound to the engine's own integers and doubles hold no number of the body's.
    if (derivatives_.count(v) || !v->value) continue;
    // A name no program can write, unique in the table.
    Iden* dv = a_.table.enregistre("d(" + v->name + ")/d(" + variable_->name + ")#" +
                                   std::to_string(a_.table.count()));
    dv->makeNumber(1);
    derivatives_.emplace(v, dv);
    items.push_back(make<Ibecomes>(dv, make<EC>(0.f)));
  }
  // Differentiated only after the hidden numbers are registered: the rules for reads and
  // assignments look them up through derivativeOf.
  items.push_back(of(b));
  items.push_back(make<Ibecomes>(result, make<EV>(derivatives_.at(result))));
  return sequence(items);
}

const Instr* Derivation::sequence(const std::vector<const Instr*>& items) {
  // Built from the back: for s1 to s4 the last link holds s3 and s4, then s2 and s1 are put in
  // front. With two items the loop does not run.
  IS* last = make<IS>(items[items.size() - 2], items.back());
  for (std::size_t i = items.size() - 2; i-- > 0;) {
    IS* n = make<IS>(items[i], nullptr);
    n->chain(last);
    last = n;
  }
  return last;
}

Iden* Derivation::derivativeOf(const Iden* v) const {
  const auto at = derivatives_.find(v);
  return at == derivatives_.end() ? nullptr : at->second;
}

void Derivation::tooLarge() { throw ErrorExec(Chaine(" Derivative too large")); }

void Derivation::checkHeight(int height) {
  // Evaluation recurses along the height: derivatives obey the compiler's bound.
  if (height > kMaxExprHeight) throw ErrorExec(Chaine(" Expression too deeply nested"));
}

void Derivation::checkCost(EvalCost cost) {
  // Costs saturate at a ceiling far above this limit, so a huge cost cannot wrap around and pass.
  if (cost > kMaxCost) throw ErrorExec(Chaine(" Derivative too costly to evaluate"));
}
