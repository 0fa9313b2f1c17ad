#pragma once
// A program may legitimately loop for as long as it likes. Each input gets a budget of the engine's
// interrupt checks (statements, loop iterations, steps of meshing, solving and adaptation) and is then
// stopped as a Ctrl-C would stop it, so that the fuzzer's timeouts report hangs, not long programs.
#include "link/scilink.h"

namespace fuzz {

inline int checksLeft = 0;
inline int spendCheck() { return --checksLeft < 0 ? 1 : 0; }

inline void startWorkBudget(int checks) {
  checksLeft = checks;
  vl_set_interrupt_poll_(&spendCheck);
}

}  // namespace fuzz
