#include "fem/LinearSystem.h"

#include "core/interrupt.h"
#include "fem/SolverChoice.h"

bool isSymmetric(const SparseMatrix<double>& a) {
  const SparsePattern& p = a.pattern;
  for (int i = 0; i < p.n; ++i)
    for (int k = p.rowptr[i]; k < p.rowptr[i + 1]; ++k) {
      const int j = p.col[k];
      if (j <= i) continue;
      const long t = p.find(j, i);
      if (t < 0 || a.values[t] != a.values[k]) return false;
    }
  return true;
}

LinearSystem::LinearSystem(SparseMatrix<double> a, int block, std::vector<char> constrained, bool reused)
    : a_(std::move(a)), block_(block), constrained_(std::move(constrained)), diagonal_(a_.pattern.n, 1) {
  const SparsePattern& p = a_.pattern;
  SparseMatrix<double> e(p);
  e.values = a_.values;
  // The diagonal entry of a constrained row keeps the scale of the matrix, and so its pivots.
  for (int i = 0; i < p.n; ++i)
    for (int k = p.rowptr[i]; k < p.rowptr[i + 1]; ++k) {
      const int j = p.col[k];
      if (!constrained_[i] && !constrained_[j]) continue;
      if (i == j) {
        if (e.values[k] != 0) diagonal_[i] = e.values[k];
        e.values[k] = diagonal_[i];
      } else {
        e.values[k] = 0;
      }
    }
  engine::checkInterrupt();
  const bool symmetric = isSymmetric(e);
  solver_ = newChosenSolver(p.n, symmetric, reused);
  solver_->prepare(std::move(e), symmetric);
}

void LinearSystem::solve(std::vector<double>& b, const double* value) const {
  const SparsePattern& p = a_.pattern;
  for (int i = 0; i < p.n; ++i) {
    if (constrained_[i]) {
      b[i] = diagonal_[i] * value[i];
      continue;
    }
    for (int k = p.rowptr[i]; k < p.rowptr[i + 1]; ++k) {
      const int j = p.col[k];
      if (constrained_[j]) b[i] -= a_.values[k] * value[j];
    }
  }
  solver_->solve(b);
  // Exact boundary values, whatever the rounding of the solver.
  for (int i = 0; i < p.n; ++i)
    if (constrained_[i]) b[i] = value[i];
}
