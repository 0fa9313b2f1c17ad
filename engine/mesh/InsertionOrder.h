#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zent {

class RandomSource;
struct Vertex;

// Reorders the n vertex records for insertion: random rounds of doubling size (so that no input
// order is a worst case), each round along a Hilbert curve of the integer positions (so that
// consecutive insertions touch the same part of the mesh, and memory in sequence). Slot k then
// holds the record that was at from[k], which is returned.
std::vector<int32_t> InsertionOrder(Vertex* v, int32_t n, RandomSource& random);

// Slot k of items takes the item at from[k]; from is a permutation of 0..n-1. Through a copy: the
// reads do not wait for each other, so on a large array many cache misses overlap.
template <class T>
void Gather(T* items, const std::vector<int32_t>& from) {
  std::vector<T> gathered;
  gathered.reserve(from.size());
  for (const int32_t k : from) gathered.push_back(items[k]);
  std::copy(gathered.begin(), gathered.end(), items);
}

}  // namespace zent
