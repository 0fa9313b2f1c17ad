#include "lang/hint.h"

#include "core/clerror.h"
#include "lang/iden.h"

void failWithHint(const Chaine& message, const std::string& hint, long long at) {
  ErrorCompile e(message);
  e.offset = at;
  e.hint = Chaine(hint.c_str());
  throw e;
}

namespace {
// The kind of a name in the manual's words.
const char* kindOf(int type) {
  switch (type) {
    case Iden::reel: return "a number";
    case Iden::fonction: return "a built-in function";
    case Iden::fonction2: return "a function of two variables";
    case Iden::fonctionN: return "a function";
    case Iden::ftableau: return "a femp1 function";
    case Iden::ftableauP0: return "a femp0 function";
    case Iden::maillage: return "a mesh";
    case Iden::bord: return "a border";
    case Iden::matrice: return "a matrix name";
    default: return "a predefined name";
  }
}
}  // namespace

std::string definedBefore(const Iden& name) {
  return name.name + " is already " + kindOf(name.type) + ": a name is defined once, choose another";
}
