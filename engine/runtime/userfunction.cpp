/*
 * Runs two-argument user functions by storing the arguments in global identifiers, executing the
 * body and reading the result identifier, with a cap on nesting.
 */
#include "runtime/userfunction.h"

#include <utility>

#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/instr.h"

FunctionDef::FunctionDef(Iden* result, std::vector<Iden*> params, const Instr* body)
    : result(result), params(std::move(params)), body(body), cost(body->cost()) {}

CF2::CF2(Iden* result, Iden* first, Iden* second, const Instr* body)
    : CVirt2(evalCost({body->cost()})), result(result), first(first), second(second), body(body) {}

thread_local int CallDepth::depth_ = 0;

CallDepth::CallDepth() {
  // Tested before the increment: a constructor that throws gets no destructor call, so the count
  // must still be unchanged.
  if (depth_ >= kMax) throw ErrorExec(Chaine(" Function calls nested too deeply"));
  ++depth_;
}

double CF2::eval(double a, double b) const {
  CallDepth guard;
  double savedFirst = first->value[0];
  double savedSecond = second->value[0];
  first->value[0] = a;
  second->value[0] = b;
  // An error leaves the parameters as they are: it discards the whole Analyser anyway.
  body->execute();
  first->value[0] = savedFirst;
  second->value[0] = savedSecond;
  return result->value[0];
}
