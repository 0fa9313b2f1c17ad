#pragma once
#include <signal.h>

// Stopping a running program on the user's request (Ctrl-C). The engine asks at every statement, loop
// iteration and step of its long loops (meshing, solving, adaptation); a request stops the program with
// the execution error "Interrupted".
namespace engine {

// Throws that error when SIGINT came while a SigintCatcher was alive, or the host's poll
// (engine::interruptPoll) reports a request.
void checkInterrupt();

// While alive, SIGINT records a request instead of taking its previous action, which comes back when
// the catcher goes. A signal the process ignores stays ignored.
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
