#pragma once
#include <memory>
#include <vector>

#include "fem/LinearSolver.h"
#include "fem/SparseMatrix.h"

// An assembled system with its Dirichlet conditions, factorised once and solved for any number of
// right-hand sides. The conditions are imposed exactly: a constrained unknown's row becomes its
// diagonal entry alone and its column moves to the right-hand side, which keeps a symmetric matrix
// symmetric. Unknown q of vertex p is numbered p*block + q.
class LinearSystem {
public:
  // a: the matrix without conditions; constrained: one flag per unknown; reused: kept for later
  // solves, which the choice of the solver weighs (fem/SolverChoice.h). Throws an execution error
  // when the matrix is singular.
  LinearSystem(SparseMatrix<double> a, int block, std::vector<char> constrained, bool reused = false);

  // b: the right-hand side, overwritten by the solution; value: per unknown, the value of the
  // constrained ones (the others are not read).
  void solve(std::vector<double>& b, const double* value) const;

  const SparseMatrix<double>& matrix() const { return a_; }
  int block() const { return block_; }
  const std::vector<char>& constrained() const { return constrained_; }
  const LinearSolver& solver() const { return *solver_; }

private:
  // The matrix with the conditions imposed, as the solver takes it.
  SparseMatrix<double> eliminated() const;

  SparseMatrix<double> a_;
  int block_;
  std::vector<char> constrained_;
  std::vector<double> diagonal_;  // of the constrained rows: a_ii, or 1 when a_ii is 0
  bool symmetric_ = false;
  // The solver is the automatic rule's iterative one: a solve it fails on goes to the direct one.
  mutable bool directIfItFails_ = false;
  mutable std::unique_ptr<LinearSolver> solver_;
};

// Whether a equals its transpose entry by entry.
bool isSymmetric(const SparseMatrix<double>& a);
