/*
 * Defines the trace level; a new thread starts at 0.
 */
#include "core/verbosity.h"

namespace zent {
thread_local int verbosity = 0;
}
