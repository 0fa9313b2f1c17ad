#pragma once

// Stopping a running program on the user's request (Ctrl-C). The engine asks at every statement, loop
// iteration and step of its long loops (meshing, solving, adaptation); a request stops the program with
// the execution error "Interrupted".
namespace engine {

// Throws that error when a request came (requestInterrupt), or the host's poll (engine::interruptPoll)
// reports one.
void checkInterrupt();

// The host's own interrupt request (its Ctrl-C), asked with every interrupt check; nonzero stops the
// running program. Null when the host has none. The running session's (core/CoreContext.h).
extern thread_local int (*interruptPoll)();

// Records a request for the next check; safe in a signal handler. The request is process-wide: a
// signal handler can only set a lock-free flag, and the first check on any thread takes it.
void requestInterrupt();
// Forgets a request no check has taken.
void dropInterruptRequest();

}  // namespace engine
