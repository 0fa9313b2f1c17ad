#include "fem/SparseMatrix.h"

#include "fem/Grid.h"

// Each edge joins two neighbours; a prepared grid has one edge per side.
SparsePattern SparsePattern::ofGrid(const Grid& g) {
  SparsePattern p;
  p.n = g.nv;
  p.rowptr.assign(g.nv + 1, 0);
  for (int i = 0; i < g.nv; ++i) p.rowptr[i + 1] = 1;
  for (int l = 0; l < g.ne; ++l) {
    ++p.rowptr[g.number(g.e[l].in) + 1];
    ++p.rowptr[g.number(g.e[l].out) + 1];
  }
  for (int i = 0; i < g.nv; ++i) p.rowptr[i + 1] += p.rowptr[i];
  p.col.resize(p.rowptr[g.nv]);
  std::vector<int> fill(p.rowptr.begin(), p.rowptr.end() - 1);
  for (int i = 0; i < g.nv; ++i) p.col[fill[i]++] = i;
  for (int l = 0; l < g.ne; ++l) {
    const int a = g.number(g.e[l].in), b = g.number(g.e[l].out);
    p.col[fill[a]++] = b;
    p.col[fill[b]++] = a;
  }
  for (int i = 0; i < g.nv; ++i) std::sort(p.col.begin() + p.rowptr[i], p.col.begin() + p.rowptr[i + 1]);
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
