#include "runtime/instr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "lang/clerror.h"
#include "lang/iden.h"
#include "runtime/expr.h"
#include "runtime/interrupt.h"

IVide* emptyInstruction() {
  static IVide empty;
  return &empty;
}

void IS::execute() const {
  const IS* s = this;
  for (; s->next_; s = s->next_) {
    engine::checkInterrupt();
    s->first->execute();
  }
  engine::checkInterrupt();
  s->first->execute();
  engine::checkInterrupt();
  s->second->execute();
}

EvalCost IS::cost() const {
  EvalCost c = 1;
  const IS* s = this;
  for (; s->next_; s = s->next_) c = addCost(c, s->first->cost());
  return addCost(addCost(c, s->first->cost()), s->second->cost());
}

void IIf::execute() const {
  if (condition->eval() != 0)
    then->execute();
  else if (otherwise)
    otherwise->execute();
}

EvalCost IIf::cost() const {
  EvalCost branch = then->cost();
  if (otherwise) branch = std::max(branch, otherwise->cost());
  return evalCost({condition->cost(), branch});
}

void Ifor::execute() const {
  float* v = variable->value.get();
  *v = start->eval();
  float e = end->eval();
  if (!(e >= *v)) return;  // also stops on NaN
  for (;;) {
    engine::checkInterrupt();
    std::printf("##########  iteration %g ------------\n", static_cast<double>(*v));
    body->execute();
    float before = *v;
    *v += 1;
    // Past 2^24 adding one no longer changes a float: the loop could never end.
    if (*v == before) throw ErrorExec(Chaine(" Loop variable too large to be incremented"));
    if (!(end->eval() >= *v)) return;
  }
}

EvalCost Ifor::cost() const { return evalCost({start->cost(), end->cost(), body->cost()}); }

namespace {
// Truncation toward zero, clamped to the int range (NaN gives 0).
int toInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.f) return INT_MAX;
  if (v <= -2147483648.f) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace

void Ibecomes::execute() const {
  float v = value->eval();
  switch (target->type) {
    case Iden::pint:
      *target->boundInt() = toInt(v);
      break;
    case Iden::pfloat:
      *target->boundFloat() = v;
      break;
    default:
      target->value[0] = v;
  }
}

EvalCost Ibecomes::cost() const { return evalCost({value->cost()}); }
