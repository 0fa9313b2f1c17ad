#pragma once
#include <algorithm>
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

// Slot k of items takes the item at from[k]; from is a permutation of 0..n-1. Through a copy: the
// reads do not wait for each other, so on a large array many cache misses overlap.
template <class T>
void Gather(T* items, const std::vector<int32_t>& from) {
  std::vector<T> gathered;
  gathered.reserve(from.size());
  for (const int32_t k : from) gathered.push_back(items[k]);
  std::copy(gathered.begin(), gathered.end(), items);
}

// The same in place, cycle by cycle, for an array with no room for a copy beside it.
template <class T>
void GatherInPlace(T* items, std::vector<int32_t> from) {
  const int32_t n = int32_t(from.size());
  for (int32_t i = 0; i < n; ++i) {
    if (from[std::size_t(i)] == i) continue;
    T first = items[i];
    int32_t k = i;
    while (from[std::size_t(k)] != i) {
      const int32_t j = from[std::size_t(k)];
      items[k] = items[j];
      from[std::size_t(k)] = k;  // a filled slot points to itself
      k = j;
    }
    items[k] = first;
    from[std::size_t(k)] = k;
  }
}

}  // namespace zent
