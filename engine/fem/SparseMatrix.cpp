/*
 * Widens a pattern of vertices to one of several unknowns per vertex.
 */
#include "fem/SparseMatrix.h"

SparsePattern SparsePattern::expanded(int block) const {
  if (block == 1) return *this;
  SparsePattern p;
  p.n = n * block;
  p.rowptr.assign(p.n + 1, 0);
  p.col.resize(std::size_t(entries()) * block * block);
  long at = 0;
  for (int i = 0; i < n; ++i)
    for (int q = 0; q < block; ++q) {
      // With block 2, columns 0 and 3 become 0, 1, 6, 7, still ascending.
      for (int k = rowptr[i]; k < rowptr[i + 1]; ++k)
        for (int r = 0; r < block; ++r) p.col[at++] = col[k] * block + r;
      p.rowptr[i * block + q + 1] = int(at);
    }
  return p;
}
