#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "fem/SparseMatrix.h"

// A sparse direct solver: analyse (ordering and symbolic factorisation of a pattern), factorise the
// values, then solve as many right-hand sides as wanted with the same factors. A matrix that cannot
// be factorised, or one of whose pivots is negligible against the scale of its row, is singular:
// factorise throws an execution error that says so.
class LinearSolver {
public:
  virtual ~LinearSolver() = default;
  // symmetric: a equals its transpose, which allows a Cholesky factorisation.
  virtual void analyse(const SparseMatrix<double>& a, bool symmetric) = 0;
  virtual void factorise(const SparseMatrix<double>& a) = 0;
  // b is overwritten by the solution.
  virtual void solve(std::vector<double>& b) const = 0;
  // Smallest pivot size of the factorisation, in the scale of the matrix given.
  virtual double smallestPivot() const = 0;
  // Stored entries of the factors.
  virtual std::int64_t factorEntries() const = 0;
};

// The default backend.
std::unique_ptr<LinearSolver> newLinearSolver();

// A pivot below this fraction of its row's scale means a singular matrix.
inline constexpr double kSingularPivot = 1e-11;
