#include <gtest/gtest.h>

#include <vector>

#include "DenseSparse.h"
#include "fem/SuiteSparseSolver.h"

namespace {

// The smallest pivot is that of Gaussian elimination, whatever the factorisation: for these matrices
// it does not depend on the order of elimination either.
TEST(LinearSolver, SmallestPivotIsThatOfTheElimination) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
    double pivot;
  };
  const Case cases[] = {
      // Pivots 4, 9 and 0.25.
      {"diagonal", {{4, 0, 0}, {0, 9, 0}, {0, 0, 0.25}}, 0.25},
      // [2 1; 1 2]: pivots 2 and 2 - 1/2 in either order, beside a pivot 5.
      {"coupled pair", {{2, 1, 0}, {1, 2, 0}, {0, 0, 5}}, 1.5},
      // [4 -2; -2 4] scaled by 1/8: pivots 1/2 and 3/8.
      {"scaled pair", {{0.5, -0.25}, {-0.25, 0.5}}, 0.375},
  };
  for (const Case& c : cases)
    for (bool symmetric : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (symmetric ? ", Cholesky" : ", LU"));
      const SparseMatrix<double> a = DenseSparse(c.rows);
      auto solver = newSuiteSparseSolver();
      solver->prepare(a, symmetric);
      ASSERT_TRUE(solver->smallestPivot());
      EXPECT_NEAR(*solver->smallestPivot(), c.pivot, 1e-12);
    }
}

}  // namespace
