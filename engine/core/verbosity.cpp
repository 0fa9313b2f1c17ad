#include "core/verbosity.h"

namespace zent {
int verbosity = 0;
}
