#pragma once
#include <string>

#include "core/gestchar.h"

struct Iden;

// Raises the compile error message with its hint line (core/clerror.h; none when hint is empty), at
// the offset at of the program text, or at the current token when at is negative.
[[noreturn]] void failWithHint(const Chaine& message, const std::string& hint, long long at = -1);

// The hint for a definition of a name that exists: what the name already is.
std::string definedBefore(const Iden& name);
