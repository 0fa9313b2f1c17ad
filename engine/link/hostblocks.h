#pragma once
#include <cstdlib>
#include <memory>

#include "core/clerror.h"

// A block handed to the host, which releases it with delete_ptr_ (std::free). Held here until every
// block of a reply exists, so that a failed allocation leaks none of them.
struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using HostBlock = std::unique_ptr<T[], FreeBlock>;

// n elements (at least one, so that an empty reply is still a block); ErrorMemory with where when
// the memory is not there.
template <class T>
HostBlock<T> hostBlock(std::size_t n, const char* where) {
  void* p = std::malloc((n ? n : 1) * sizeof(T));
  if (!p) throw ErrorMemory(Chaine(where));
  return HostBlock<T>(static_cast<T*>(p));
}
