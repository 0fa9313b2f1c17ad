#include "runtime/userfunction.h"

#include "lang/clerror.h"
#include "lang/iden.h"
#include "runtime/instr.h"

int CallDepth::depth_ = 0;

CallDepth::CallDepth() {
  if (depth_ >= kMax) throw ErrorExec(Chaine(" Function calls nested too deeply"));
  ++depth_;
}

float CF2::eval(float a, float b) const {
  CallDepth guard;
  float savedFirst = first->value[0];
  float savedSecond = second->value[0];
  first->value[0] = a;
  second->value[0] = b;
  // An error leaves the parameters as they are: it discards the whole Analyser anyway.
  body->execute();
  first->value[0] = savedFirst;
  second->value[0] = savedSecond;
  return result->value[0];
}
