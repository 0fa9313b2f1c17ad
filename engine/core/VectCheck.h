#pragma once
#include "core/clerror.h"

// Index and size checks of the arrays, blocks and profile matrices: a failed check is reported with
// its expression text under the source name "vect". (__builtin_LINE rather than std::source_location,
// which clang 14 with libstdc++ 12 lacks.)
// Storage that cannot be allocated is the memory error, not a failed check.
inline void requireStorage(const void* storage) {
  if (!storage) [[unlikely]]
    throw ErrorMemory(Chaine(" Not enough memory for an array"));
}

inline void vectCheck(bool ok, const char* expression, int line = __builtin_LINE()) {
  if (!ok) [[unlikely]]
    raiseAssert(expression, "vect", line);
}
