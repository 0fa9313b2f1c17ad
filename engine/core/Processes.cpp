/*
 * Agrees on an int by broadcasting rank 0's over the by-value parameter.
 */
#include "core/Processes.h"

namespace engine {

thread_local const Processes* processes = nullptr;

int fromFirstProcess(int value) {
  if (processes) processes->broadcast(&value, sizeof value);
  return value;
}

}  // namespace engine
