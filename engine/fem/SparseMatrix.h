#pragma once
#include <algorithm>
#include <vector>

#include "core/VectCheck.h"

// Positions of the stored entries of a square matrix, row by row: the columns of row i are
// col[rowptr[i]] to col[rowptr[i+1]-1], ascending.
struct SparsePattern {
  int n = 0;
  std::vector<int> rowptr{0};
  std::vector<int> col;

  // Every vertex pair of the pattern expanded to a full block x block coupling of their unknowns,
  // unknown q of vertex p numbered p*block + q.
  SparsePattern expanded(int block) const;

  // Position of entry (i, j) in the value array, -1 when it is not stored.
  long find(int i, int j) const {
    const auto first = col.begin() + rowptr[i], last = col.begin() + rowptr[i + 1];
    const auto at = std::lower_bound(first, last, j);
    return at != last && *at == j ? long(at - col.begin()) : -1;
  }
  int entries() const { return rowptr[n]; }
  bool operator==(const SparsePattern&) const = default;
};

// Values on a pattern; T is double or a MatN block.
template <class T>
struct SparseMatrix {
  SparsePattern pattern;
  std::vector<T> values;

  explicit SparseMatrix(SparsePattern p) : pattern(std::move(p)), values(pattern.entries()) {}

  T& operator()(int i, int j) {
    const long k = pattern.find(i, j);
    vectCheck(k >= 0, "entry in the pattern");
    return values[k];
  }
  const T& operator()(int i, int j) const { return const_cast<SparseMatrix&>(*this)(i, j); }
};
