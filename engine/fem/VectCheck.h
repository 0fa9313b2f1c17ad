#pragma once
#include "lang/clerror.h"

// Index and size checks of the arrays, blocks and profile matrices: a failed check is reported with
// its expression text under the source name "vect". (__builtin_LINE rather than std::source_location,
// which clang 14 with libstdc++ 12 lacks.)
inline void vectCheck(bool ok, const char* expression, int line = __builtin_LINE()) {
  if (!ok) [[unlikely]]
    raiseAssert(expression, "vect", line);
}
