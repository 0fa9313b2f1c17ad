#pragma once

#include "core/Processes.h"
#include "core/verbosity.h"

// Values of the core layer that belong to a session: while the session runs on a thread they are that
// thread's own (verbosity, engine::interruptPoll, engine::processes), read where they are used. A
// session keeps a CoreContext and exchanges it with the thread's when it starts and ends an entry point.
namespace engine {

struct CoreContext {
  zent::TraceLevel verbosity;
  int (*interruptPoll)() = nullptr;
  const Processes* processes = nullptr;

  // Swaps these values with the calling thread's.
  void exchange() noexcept;
};

}  // namespace engine
