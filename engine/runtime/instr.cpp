/*
 * Runs the sequence, branch, loop, exit and scalar assignment statements of a program tree and
 * estimates their cost. Sequences and loops check for an interrupt before each statement or pass,
 * so a stop request leaves them as an exception between statements.
 */
#include "runtime/instr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/expr.h"
#include "core/interrupt.h"
#include "core/toint.h"
#include "core/verbosity.h"

IVide* emptyInstruction() {
  static IVide empty;
  return &empty;
}

void Iexit::execute() const {
  std::fflush(stdout);
  // std::exit does not unwind the stack, so destructors of the callers' local objects do not run.
  std::exit(0);
}

void IS::execute() const {
  const IS* s = this;
  // In a chained node second is the next node itself, so only the last node runs its second.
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
  double* v = variable->value.get();
  *v = start->eval();
  double e = end->eval();
  if (!(e >= *v)) return;  // also stops on NaN
  for (;;) {
    engine::checkInterrupt();
    if (verbosity >= 0) std::printf("##########  iteration %g ------------\n", *v);
    body->execute();
    // Read after the body, so a body that assigns the variable moves the loop.
    const double before = *v;
    *v += 1;
    // The end is evaluated after the increment and sees the new value: 1 to 2.5 runs with 1 and 2
    // and leaves 3.
    const double last = end->eval();
    if (*v == before) {
      // Past 2^53 adding one no longer changes a double, and neighbours are at least 2 apart: a
      // larger end means a loop that would never end.
      if (!(last > before)) return;
      throw ErrorExec(Chaine(" Loop variable too large to be incremented"));
    }
    if (!(last >= *v)) return;
  }
}

EvalCost Ifor::cost() const { return evalCost({start->cost(), end->cost(), body->cost()}); }

void Ibecomes::execute() const {
  double v = value->eval();
  switch (target->type) {
    case Iden::pint:
      verbosity = truncToInt(v);
      break;
    case Iden::pfloat:
      *target->boundFloat() = v;
      break;
    default:
      target->value[0] = v;
  }
}

EvalCost Ibecomes::cost() const { return evalCost({value->cost()}); }
