#include "runtime/interrupt.h"

#include <atomic>

#include "lang/clerror.h"
#include "link/engine_state.h"

namespace engine {
namespace {
// The one thing a signal handler may touch: set by SIGINT, taken by the next check.
std::atomic<bool> sigintSeen{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void onSigint(int) { sigintSeen.store(true, std::memory_order_relaxed); }
}  // namespace

void checkInterrupt() {
  // A plain load first: the check runs in inner loops, and a signal is rare.
  const bool signalled =
      sigintSeen.load(std::memory_order_relaxed) && sigintSeen.exchange(false, std::memory_order_relaxed);
  if (signalled || (interruptPoll && interruptPoll())) throw ErrorExec(Chaine(" Interrupted"));
}

SigintCatcher::SigintCatcher() {
  sigintSeen.store(false, std::memory_order_relaxed);
  if (sigaction(SIGINT, nullptr, &previous_) != 0 || previous_.sa_handler == SIG_IGN) return;
  struct sigaction catcher {};
  catcher.sa_handler = &onSigint;
  sigemptyset(&catcher.sa_mask);
  catcher.sa_flags = SA_RESTART;
  installed_ = sigaction(SIGINT, &catcher, nullptr) == 0;
}

SigintCatcher::~SigintCatcher() {
  if (installed_) sigaction(SIGINT, &previous_, nullptr);
  // A signal that came after the last check belongs to the run that ended.
  sigintSeen.store(false, std::memory_order_relaxed);
}

}  // namespace engine
