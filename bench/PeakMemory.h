#pragma once
#include <cstdint>

// Heap bytes in use and the most in use since the last ResetPeak, counted by this executable's
// replacement of the global operator new and delete.
namespace peak_memory {
int64_t Current();
int64_t Peak();
void ResetPeak();
}  // namespace peak_memory
