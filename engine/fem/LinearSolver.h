#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fem/SparseMatrix.h"

// What a backend can do.
struct SolverCapabilities {
  bool direct;         // factorises (exact to rounding) rather than iterates to a tolerance
  bool nonsymmetric;   // takes matrices that differ from their transpose
  bool distributed;    // can hold a matrix whose rows are spread over processes
};

// How the last iterative solve ended.
struct IterationReport {
  int iterations;
  double residual;  // ||b - Ax|| / ||b||, 0 for a zero right-hand side
};

// A linear solver: prepare a matrix once (ordering and factorisation, or the preconditioner), then
// solve as many right-hand sides as wanted. A singular matrix, or one an iterative backend does not
// converge on, throws an execution error that says so.
class LinearSolver {
public:
  virtual ~LinearSolver() = default;
  virtual SolverCapabilities capabilities() const = 0;
  // symmetric: a equals its transpose. The solver may keep a (an iterative one uses its arrays as
  // they are) or drop it.
  virtual void prepare(SparseMatrix<double> a, bool symmetric) = 0;
  // b is overwritten by the solution.
  virtual void solve(std::vector<double>& b) const = 0;
  // Smallest pivot size of the factorisation, in the scale of the matrix given (direct backends).
  virtual std::optional<double> smallestPivot() const { return std::nullopt; }
  // Stored entries of the factors (direct backends).
  virtual std::optional<std::int64_t> factorEntries() const { return std::nullopt; }
  // The last solve's iterations and residual (iterative backends, after a solve).
  virtual std::optional<IterationReport> iterations() const { return std::nullopt; }
};

// A pivot below this fraction of its row's scale means a singular matrix.
inline constexpr double kSingularPivot = 1e-11;
