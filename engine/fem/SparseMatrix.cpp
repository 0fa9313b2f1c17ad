#include "fem/SparseMatrix.h"

#include "fem/Grid.h"

SparsePattern SparsePattern::ofGrid(const Grid& g) {
  SparsePattern p;
  p.n = g.nv;
  p.rowptr.assign(g.nv + 1, 0);
  const VertexGraph mates = g.neighbours();
  for (int i = 0; i < g.nv; ++i) p.rowptr[i + 1] = p.rowptr[i] + mates.degree(i) + 1;
  p.col.resize(p.rowptr[g.nv]);
  for (int i = 0; i < g.nv; ++i) {
    int* c = p.col.data() + p.rowptr[i];
    c[0] = i;
    std::copy(mates.of(i).begin(), mates.of(i).end(), c + 1);
    std::sort(c, c + mates.degree(i) + 1);
  }
  return p;
}

SparsePattern SparsePattern::expanded(int block) const {
  if (block == 1) return *this;
  SparsePattern p;
  p.n = n * block;
  p.rowptr.assign(p.n + 1, 0);
  p.col.resize(std::size_t(entries()) * block * block);
  long at = 0;
  for (int i = 0; i < n; ++i)
    for (int q = 0; q < block; ++q) {
      for (int k = rowptr[i]; k < rowptr[i + 1]; ++k)
        for (int r = 0; r < block; ++r) p.col[at++] = col[k] * block + r;
      p.rowptr[i * block + q + 1] = int(at);
    }
  return p;
}
