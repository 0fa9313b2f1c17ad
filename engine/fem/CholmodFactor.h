#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "fem/SparseMatrix.h"

// The figures of a factorisation's pivots.
struct PivotFigures {
  double smallest = 0;  // smallest pivot, in the scale of the matrix
  double worst = 0;     // smallest pivot relative to its row's diagonal entry
  std::int64_t entries = 0;  // stored entries of the factor
};

// A Cholesky factorisation by CHOLMOD of a symmetric matrix, whose upper triangle it reads.
class CholmodFactor {
public:
  virtual ~CholmodFactor() = default;
  // False when the matrix is not positive definite. Throws ErrorMemory when it does not fit.
  virtual bool factorise(const SparseMatrix<double>& a) = 0;
  // b is overwritten by the solution.
  virtual void solve(std::vector<double>& b) const = 0;
  const PivotFigures& pivots() const { return pivots_; }

protected:
  PivotFigures pivots_;
};

// A factor on CHOLMOD's int interface or its 64-bit one.
std::unique_ptr<CholmodFactor> newCholmodFactor(bool longIndices);

// Whether a matrix of that many entries gets the 64-bit interface, where its factor could pass 2^31
// entries, which the int one cannot number. The factor of a 2-D
// mesh holds 14 to 16 times the matrix's entries from 10^6 to 1.6*10^7 unknowns: at 2^31 / 32 entries
// of the matrix, twice that leaves the int interface's limit out of reach.
bool needsLongIndices(std::int64_t entries);
