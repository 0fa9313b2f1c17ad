#include "mesh/MeshArrayMemory.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace zent {

namespace {

constexpr std::size_t kCacheLine = 64;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this a huge page would be partly wasted: the last one of an array is taken whole.
constexpr std::size_t kHugeArray = std::size_t(8) << 20;

}  // namespace

void* AllocateMeshArray(std::size_t bytes) {
  const bool huge = bytes >= kHugeArray;
  void* p = nullptr;
  if (posix_memalign(&p, huge ? kHugePage : kCacheLine, bytes ? bytes : 1) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Before the constructors first touch the pages; a refusal only costs speed.
  if (huge) madvise(p, (bytes + kHugePage - 1) / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
  return p;
}

void FreeMeshArray(void* p) noexcept { std::free(p); }

}  // namespace zent
