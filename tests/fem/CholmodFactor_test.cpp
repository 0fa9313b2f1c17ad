#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "fem/CholmodFactor.h"

namespace {

// The 5-point Laplacian of a k x k grid of unknowns inside a square, with zero values around it.
SparseMatrix<double> GridLaplacian(int k) {
  SparsePattern p;
  p.n = k * k;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      for (int c : {(i - 1) * k + j, i * k + j - 1, i * k + j, i * k + j + 1, (i + 1) * k + j}) {
        const bool inside = c >= 0 && c < p.n && (c / k == i || c % k == j);
        if (inside) p.col.push_back(c);
      }
      p.rowptr.push_back(int(p.col.size()));
    }
  SparseMatrix<double> a(p);
  for (int r = 0; r < p.n; ++r)
    for (int e = p.rowptr[r]; e < p.rowptr[r + 1]; ++e) a.values[e] = p.col[e] == r ? 4 : -1;
  return a;
}

// Both interfaces factorise the same matrix into the same factor: the same solution, pivots and
// entries. The solution is x = 1 for the right-hand side A*1 (4 less one per neighbour).
TEST(CholmodFactor, BothInterfacesGiveTheSameFactor) {
  const int k = 40;
  const SparseMatrix<double> a = GridLaplacian(k);
  std::vector<double> ones(a.pattern.n, 1.0), b(a.pattern.n);
  for (int r = 0; r < a.pattern.n; ++r) b[r] = 4.0 - (a.pattern.rowptr[r + 1] - a.pattern.rowptr[r] - 1);
  std::vector<double> x[2];
  PivotFigures figures[2];
  for (bool longIndices : {false, true}) {
    SCOPED_TRACE(longIndices ? "64-bit" : "int");
    auto f = newCholmodFactor(longIndices);
    ASSERT_TRUE(f->factorise(a));
    x[longIndices] = b;
    f->solve(x[longIndices]);
    for (int r = 0; r < a.pattern.n; ++r) ASSERT_NEAR(x[longIndices][r], 1.0, 1e-12) << r;
    figures[longIndices] = f->pivots();
    EXPECT_GT(figures[longIndices].entries, a.pattern.n);
  }
  EXPECT_EQ(x[0], x[1]);
  EXPECT_EQ(figures[0].smallest, figures[1].smallest);
  EXPECT_EQ(figures[0].entries, figures[1].entries);
}

TEST(CholmodFactor, RefusesAMatrixThatIsNotPositiveDefinite) {
  SparseMatrix<double> a = GridLaplacian(3);
  for (int r = 0; r < a.pattern.n; ++r) a(r, r) = 1;  // eigenvalues 1 - 2cos(...) - 2cos(...) < 0
  for (bool longIndices : {false, true}) EXPECT_FALSE(newCholmodFactor(longIndices)->factorise(a));
}

TEST(CholmodFactor, TheLongInterfaceFromAThirtySecondOfTheIntLimit) {
  EXPECT_FALSE(needsLongIndices(7000000));  // 10^6 unknowns of a 2-D P1 problem
  EXPECT_FALSE(needsLongIndices(INT_MAX / 32));
  EXPECT_TRUE(needsLongIndices(INT_MAX / 32 + 1));
}

}  // namespace
