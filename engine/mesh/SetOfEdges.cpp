/*
 * Numbers pairs of integers through a hash table whose chains are linked by index inside one fixed
 * array. The first number alone selects the chain, and the array position is the pair's number, so
 * numbers stay dense and never change.
 */
#include "mesh/SetOfEdges.h"

#include <algorithm>
#include <cstdio>

#include "core/clerror.h"

namespace zent {

SetOfEdges4::SetOfEdges4(int32_t cap, int32_t nheads)
    : capacity(cap), headCount(nheads), heads(nheads > 0 ? new int32_t[nheads] : nullptr),
      entries(new EdgeKey[cap > 0 ? cap : 0]) {
  if (heads) std::fill(heads, heads + headCount, -1);
}

SetOfEdges4::~SetOfEdges4() {
  delete[] heads;
  delete[] entries;
}

int32_t SetOfEdges4::add(int32_t ii, int32_t jj) {
  if (!heads) {
    std::fprintf(stderr, "SetOfEdges4::add\n plus de tete de liste \n");
    raiseMeshFatal(888);
  }
  int32_t& h = heads[head(ii)];
  for (int32_t n = h; n >= 0; n = entries[n].next)
    if (entries[n].i == ii && entries[n].j == jj) return n;
  // Only a new pair needs room: one already present was returned above even when the array is
  // full.
  if (count >= capacity) {
    std::fprintf(stderr, " SetOfEdges4::add\noverflow de la pile %d %d\n", capacity, count);
    raiseMeshFatal(888);
  }
  // The new entry goes to the front of its chain, keeping the old head as its successor; -1 ends
  // the chain.
  entries[count] = {ii, jj, h};
  h = count;
  return count++;
}

int32_t SetOfEdges4::find(int32_t ii, int32_t jj) const {
  if (!heads) {
    std::fprintf(stderr, "SetOfEdges4::find \nplus de tete de liste\n");
    raiseMeshFatal(888);
  }
  for (int32_t n = heads[head(ii)]; n >= 0; n = entries[n].next)
    if (entries[n].i == ii && entries[n].j == jj) return n;
  return -1;
}

}  // namespace zent
