#pragma once
#include <signal.h>

namespace engine {

// While an entry point runs, SIGINT requests an interrupt (runtime/interrupt.h) instead of taking its
// previous action, which comes back when the catcher goes. A signal the process ignores stays ignored.
class SigintCatcher {
public:
  SigintCatcher();
  ~SigintCatcher();
  SigintCatcher(const SigintCatcher&) = delete;
  SigintCatcher& operator=(const SigintCatcher&) = delete;

private:
  struct sigaction previous_ {};
  bool installed_ = false;
};

}  // namespace engine
