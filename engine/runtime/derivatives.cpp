// The derivative rules of expression nodes, instructions and function objects. Nothing is
// simplified: the derivative of a node is built from the fixed pattern of its kind.
#include <vector>

#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/CTab.h"
#include "runtime/derivation.h"
#include "runtime/expr.h"
#include "runtime/function.h"
#include "runtime/instr.h"
#include "runtime/monomials.h"
#include "runtime/operators.h"
#include "runtime/userfunction.h"

// Expressions. Products and sums in the derivatives are new nodes on the shared weight (a product
// in which a zero factor wins) and sum objects.

const Expr* EC::d(Derivation& dv) const { return dv.make<EC>(0.f); }

namespace {
const Expr* variableDerivative(Derivation& dv, const Iden* v) { return dv.make<EC>(v == dv.variable() ? 1.f : 0.f); }

bool isZero(const Expr* e) {
  const auto* c = dynamic_cast<const EC*>(e);
  return c && c->value == 0;
}
}  // namespace

// A number the body assigns has the derivative its assignments gave it.
const Expr* EV::d(Derivation& dv) const {
  if (Iden* d = dv.derivativeOf(iden)) return dv.make<EV>(d);
  return variableDerivative(dv, iden);
}
const Expr* EVpint::d(Derivation& dv) const { return variableDerivative(dv, iden); }
const Expr* EVpfloat::d(Derivation& dv) const { return variableDerivative(dv, iden); }

// d(f(a)) = d(a) * f'(a)
const Expr* EF::d(Derivation& dv) const {
  const Expr* da = dv.of(arg);
  const Expr* outer = dv.make<EF>(dv.of(f), "der7", arg);
  return dv.make<EF2>(&ops::weight(), "der6", da, outer);
}

// d(f(a, b)) = d(a) * f.dx(a, b) + d(b) * f.dy(a, b); a and b are shared, not copied.
const Expr* EF2::d(Derivation& dv) const {
  const Expr* da = dv.of(a);
  const Expr* db = dv.of(b);
  // An array has no symbolic slopes: it is a constant only where its point does not move.
  if (dynamic_cast<const CTab*>(f)) {
    if (!isZero(da) || !isZero(db)) Derivation::refuse("Arrays cannot be differentiated along their point");
    return dv.make<EC>(0.f);
  }
  const Expr* fa = dv.make<EF2>(dv.dxOf(f), "der3", a, b);
  const Expr* fb = dv.make<EF2>(dv.dyOf(f), "der5", a, b);
  CVirt2* times = &ops::weight();
  return dv.make<EF2>(&ops::sum(), "der1", dv.make<EF2>(times, "der2", da, fa), dv.make<EF2>(times, "der4", db, fb));
}

// A formula, f = e, has the derivative of e, in the derivation it is part of. A call of a function
// with parameters follows the chain rule, d(f(a1, ..., an)) = sum over i of d(ai) * (df/dpi)(a1, ...,
// an), each partial derivative a function of the same parameters and result whose body is
// differentiated with respect to pi.
const Expr* EFN::d(Derivation& dv) const {
  if (args.empty()) {
    const auto* assignment = dynamic_cast<const Ibecomes*>(def->body);
    if (!assignment || assignment->target != def->result)
      Derivation::refuse("Subroutines without parameters cannot be differentiated");
    return dv.of(assignment->value);
  }
  const Expr* sum = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Expr* da = dv.of(args[i]);
    Derivation byParameter = dv.with(def->params[i]);
    const FunctionDef* partial = dv.make<FunctionDef>(def->result, def->params, byParameter.body(def->body, def->result));
    const Expr* term = dv.make<EF2>(&ops::weight(), "der8", da, dv.make<EFN>(partial, args));
    sum = sum ? dv.make<EF2>(&ops::sum(), "der9", sum, term) : term;
  }
  return sum;
}

// Instructions.

// Sequences are chained through their second slot; they are walked, not recursed, and the copy is
// chained the same way so that it runs as a loop too. The last statement is differentiated first.
const Instr* IS::d(Derivation& dv) const {
  std::vector<const Instr*> items;
  const IS* s = this;
  for (; s->next_; s = s->next_) items.push_back(s->first);
  items.push_back(s->first);
  items.push_back(s->second);
  for (auto it = items.rbegin(); it != items.rend(); ++it) *it = dv.of(*it);
  return dv.sequence(items);
}

void IS::assigned(std::vector<Iden*>& names) const {
  const IS* s = this;
  for (; s->next_; s = s->next_) s->first->assigned(names);
  s->first->assigned(names);
  s->second->assigned(names);
}

void IIf::assigned(std::vector<Iden*>& names) const {
  then->assigned(names);
  if (otherwise) otherwise->assigned(names);
}

void Ifor::assigned(std::vector<Iden*>& names) const { body->assigned(names); }

void Ibecomes::assigned(std::vector<Iden*>& names) const { names.push_back(target); }

const Instr* IIf::d(Derivation& dv) const {
  const Instr* dthen = dv.of(then);
  return dv.make<IIf>(condition, dthen, otherwise ? dv.of(otherwise) : nullptr);
}

// The loop sets its variable at every turn.
const Instr* Ifor::d(Derivation& dv) const {
  dv.assigns(variable);
  return dv.make<Ifor>(start, end, dv.of(body), variable);
}

// The derivative is set from the values before the assignment, then the value itself.
const Instr* Ibecomes::d(Derivation& dv) const {
  dv.assigns(target);
  Iden* d = dv.derivativeOf(target);
  if (!d) return this;
  return dv.make<IS>(dv.make<Ibecomes>(d, dv.of(value)), this);
}

// Function objects.

const CVirt* CMonome::d(Derivation&) const { return n == 0 ? &ops::zero() : monomial(n * c, n - 1); }

const CVirt2* CMonome2::dx(Derivation&) const { return n == 0 ? &ops::zero2() : monomial(n * c, n - 1, m); }
const CVirt2* CMonome2::dy(Derivation&) const { return m == 0 ? &ops::zero2() : monomial(m * c, n, m - 1); }

const CVirt* CFunc::d(Derivation&) const { return &ops::zero(); }

const CVirt2* CVirt2::dx(Derivation&) const { return &ops::zero2(); }
const CVirt2* CVirt2::dy(Derivation&) const { return &ops::zero2(); }

// f(g)' = g' * f'(g)
const CVirt* CComp::d(Derivation& dv) const {
  const CVirt* dg = dv.of(g);
  return dv.make<CComb>(&ops::weight(), dg, dv.make<CComp>(dv.of(f), g));
}

// h(f, g)' = f' * h.dx(f, g) + g' * h.dy(f, g)
const CVirt* CComb::d(Derivation& dv) const {
  CVirt2* times = &ops::weight();
  const CVirt* viaF = dv.make<CComb>(times, dv.of(f), dv.make<CComb>(dv.dxOf(h), f, g));
  const CVirt* viaG = dv.make<CComb>(times, dv.of(g), dv.make<CComb>(dv.dyOf(h), f, g));
  return dv.make<CComb>(&ops::sum(), viaF, viaG);
}

const CVirt2* CComp2::dx(Derivation& dv) const {
  const CVirt2* dg = dv.dxOf(g);
  return dv.make<CComb2>(&ops::weight(), dg, dv.make<CComp2>(dv.of(f), g));
}

const CVirt2* CComp2::dy(Derivation& dv) const {
  const CVirt2* dg = dv.dyOf(g);
  return dv.make<CComb2>(&ops::weight(), dg, dv.make<CComp2>(dv.of(f), g));
}

const CVirt2* CComb2::chain(Derivation& dv, const CVirt2* df, const CVirt2* dg) const {
  CVirt2* times = &ops::weight();
  const CVirt2* viaF = dv.make<CComb2>(times, df, dv.make<CComb2>(dv.dxOf(h), f, g));
  const CVirt2* viaG = dv.make<CComb2>(times, dg, dv.make<CComb2>(dv.dyOf(h), f, g));
  return dv.make<CComb2>(&ops::sum(), viaF, viaG);
}

const CVirt2* CComb2::dx(Derivation& dv) const {
  const CVirt2* df = dv.dxOf(f);
  return chain(dv, df, dv.dxOf(g));
}

const CVirt2* CComb2::dy(Derivation& dv) const {
  const CVirt2* df = dv.dyOf(f);
  return chain(dv, df, dv.dyOf(g));
}

CF2* CF2::derive(Derivation& dv) const { return dv.make<CF2>(result, first, second, dv.body(body, result)); }

const CVirt2* CF2::dx(Derivation& dv) const {
  Derivation byFirst = dv.with(first);
  return derive(byFirst);
}

const CVirt2* CF2::dy(Derivation& dv) const {
  Derivation bySecond = dv.with(second);
  return derive(bySecond);
}
