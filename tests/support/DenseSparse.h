#pragma once
#include <vector>

#include "fem/SparseMatrix.h"

// A square matrix from its rows, every nonzero entry stored.
inline SparseMatrix<double> DenseSparse(const std::vector<std::vector<double>>& rows) {
  SparsePattern p;
  p.n = int(rows.size());
  for (const auto& row : rows) {
    for (int j = 0; j < p.n; ++j)
      if (row[j] != 0) p.col.push_back(j);
    p.rowptr.push_back(int(p.col.size()));
  }
  SparseMatrix<double> a(p);
  int k = 0;
  for (const auto& row : rows)
    for (double v : row)
      if (v != 0) a.values[k++] = v;
  return a;
}
