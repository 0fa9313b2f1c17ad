/*
 * Defines per-thread host settings, both zero when a thread starts.
 */
#include "runtime/hoststate.h"

namespace engine {
thread_local int captureMatrix = 0;
thread_local int hostMode = 0;
}  // namespace engine
