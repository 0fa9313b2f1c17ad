#pragma once
#include <cstdint>

namespace zent {

class RandomSource;
struct Vertex;

// Reorders the n vertices of `order` for insertion: random rounds of doubling size (so that no
// input order is a worst case), each round along a Hilbert curve of the integer positions (so that
// consecutive insertions touch the same part of the mesh and the walk from the last one is short).
void InsertionOrder(Vertex** order, int32_t n, RandomSource& random);
// The same order applied to the records themselves, so that insertion reads them in sequence.
void SortForInsertion(Vertex* v, int32_t n, RandomSource& random);

}  // namespace zent
