#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zent {

class RandomSource;
struct Vertex;

// The order in which to insert the n vertices: random rounds of doubling size (so that no input
// order is a worst case), each round along a Hilbert curve of the integer positions (so that
// consecutive insertions touch the same part of the mesh). Element k is the index of the k-th.
std::vector<int32_t> InsertionOrder(const Vertex* v, int32_t n, RandomSource& random);

// Slot k of items takes the item at from[k], in place; from is a permutation of 0..n-1.
template <class T>
void Gather(T* items, std::vector<int32_t> from) {
  // Cycle by cycle; a filled slot points to itself.
  const int32_t n = int32_t(from.size());
  for (int32_t i = 0; i < n; ++i) {
    if (from[std::size_t(i)] == i) continue;
    T first = items[i];
    int32_t k = i;
    while (from[std::size_t(k)] != i) {
      const int32_t j = from[std::size_t(k)];
      items[k] = items[j];
      from[std::size_t(k)] = k;
      k = j;
    }
    items[k] = first;
    from[std::size_t(k)] = k;
  }
}

}  // namespace zent
