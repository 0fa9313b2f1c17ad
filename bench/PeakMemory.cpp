/*
 * Replaces the global operator new and delete with wrappers over malloc and free that keep a
 * running total of usable block sizes and its high-water mark, which the query functions read and
 * reset.
 */
#include "PeakMemory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> current{0}, peak{0};

void* Allocate(std::size_t n) {
  // malloc(0) may return null, which would pass for a failure, so an empty request takes one byte.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const int64_t now = current.fetch_add(int64_t(malloc_usable_size(p)), std::memory_order_relaxed) +
                      int64_t(malloc_usable_size(p));
  int64_t seen = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once another thread has stored a peak at
  // least as high.
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
  return p;
}

void Free(void* p) noexcept {
  if (!p) return;
  // The size has to be read while the block is still allocated.
  current.fetch_sub(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

namespace peak_memory {
int64_t Current() { return current.load(); }
int64_t Peak() { return peak.load(); }
void ResetPeak() { peak.store(current.load()); }
}  // namespace peak_memory

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
