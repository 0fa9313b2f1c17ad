/*
 * Defines the verbosity level of namespace zent, initially zero.
 */
#include "runtime/verbosity.h"

namespace zent {
int verbosity = 0;
}
