/*
 * Builds compile errors that carry a second, explanatory line, and words that line for names that
 * are already defined.
 */
#include "lang/hint.h"

#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/CTab.h"

void failWithHint(const Chaine& message, const std::string& hint, long long at) {
  // A negative offset is stored as it is; compileLocated then falls back on the start of the
  // current token.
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

// For a number x this gives "x is already a number: a name is defined once, choose another". An
// array whose object is not attached yet falls back on kindOf.
std::string definedBefore(const Iden& name) {
  // An array says its own kind: femp1 and femp2 share the type.
  const std::string kind = name.type == Iden::ftableau && name.object
                               ? std::string("a ") + static_cast<const CTab*>(name.object)->element->keyword + " function"
                               : kindOf(name.type);
  return name.name + " is already " + kind + ": a name is defined once, choose another";
}
