#include "core/interrupt.h"

#include <atomic>

#include "core/clerror.h"

namespace engine {
namespace {
// The one thing a signal handler may touch: set by a request, taken by the next check.
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler needs a lock-free flag");
}  // namespace

thread_local int (*interruptPoll)() = nullptr;

void checkInterrupt() {
  // A plain load first: the check runs in inner loops, and a request is rare.
  const bool taken =
      requested.load(std::memory_order_relaxed) && requested.exchange(false, std::memory_order_relaxed);
  if (taken || (interruptPoll && interruptPoll())) throw ErrorExec(Chaine(" Interrupted"));
}

void requestInterrupt() { requested.store(true, std::memory_order_relaxed); }

void dropInterruptRequest() { requested.store(false, std::memory_order_relaxed); }

}  // namespace engine
