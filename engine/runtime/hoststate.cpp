#include "runtime/hoststate.h"

namespace engine {
int captureMatrix = 0;
int hostMode = 0;
}  // namespace engine
