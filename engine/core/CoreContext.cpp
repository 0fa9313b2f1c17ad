/*
 * Swaps a session's saved values with the calling thread's; a second call undoes the first.
 */
#include "core/CoreContext.h"

#include <utility>

#include "core/interrupt.h"
#include "core/verbosity.h"

namespace engine {

void CoreContext::exchange() noexcept {
  std::swap(verbosity, zent::verbosity);
  std::swap(interruptPoll, engine::interruptPoll);
  std::swap(processes, engine::processes);
}

}  // namespace engine
