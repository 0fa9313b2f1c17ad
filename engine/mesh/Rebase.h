#pragma once
#include <cstdint>

namespace zent {

// Re-targets a pointer into array `from` (n records) to the same index in `to`; others are kept.
template <class T>
T* Rebase(T* p, const T* from, int64_t n, T* to) {
  if (!p) return nullptr;
  const auto k = reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(from);
  if (k % sizeof(T) == 0 && k / sizeof(T) < std::uintptr_t(n)) return to + k / sizeof(T);
  return p;
}

}  // namespace zent
