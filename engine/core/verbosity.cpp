/*
 * Defines each thread's trace level, starting at 0, not quiet.
 */
#include "core/verbosity.h"

namespace zent {
thread_local TraceLevel verbosity;
}
