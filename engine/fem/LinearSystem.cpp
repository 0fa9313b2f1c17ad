/*
 * Imposes prescribed values on a sparse system and solves it for successive right-hand sides. The
 * constructor picks the diagonals of constrained rows, then builds the eliminated matrix, tests
 * its symmetry and prepares a solver with it. The original matrix stays in a_, because each solve
 * needs its constrained columns to correct b, and a fallback solver needs the elimination rebuilt.
 */
#include "fem/LinearSystem.h"

#include "core/interrupt.h"
#include "core/clerror.h"
#include "fem/SolverChoice.h"
#include "fem/SolverRegistry.h"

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
  // The diagonal entry of a constrained row keeps the scale of the matrix, and so its pivots.
  for (int i = 0; i < p.n; ++i) {
    const long k = p.find(i, i);
    if (constrained_[i] && k >= 0 && a_.values[k] != 0) diagonal_[i] = a_.values[k];
  }
  SparseMatrix<double> e = eliminated();
  engine::checkInterrupt();
  // Tested after elimination, since zeroing constrained rows and columns can remove the only
  // unequal pairs.
  symmetric_ = isSymmetric(e);
  solver_ = newChosenSolver(p.n, symmetric_, reused);
  // A solver asked for explicitly gets no fallback, so its errors reach the caller.
  directIfItFails_ = solverChoice.asked.empty() && !solver_->capabilities().direct;
  solver_->prepare(std::move(e), symmetric_);
}

SparseMatrix<double> LinearSystem::eliminated() const {
  const SparsePattern& p = a_.pattern;
  SparseMatrix<double> e(p);
  e.values = a_.values;
  for (int i = 0; i < p.n; ++i)
    for (int k = p.rowptr[i]; k < p.rowptr[i + 1]; ++k) {
      const int j = p.col[k];
      if (constrained_[i] || constrained_[j]) e.values[k] = i == j ? diagonal_[i] : 0;
    }
  return e;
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
      // With a_ij = 3, value[j] = 2 and b[i] = 10, b[i] becomes 4.
      if (constrained_[j]) b[i] -= a_.values[k] * value[j];
    }
  }
  if (!directIfItFails_) {
    solver_->solve(b);
  } else {
    // The automatic rule's iterative solver gives way to the direct one where it fails.
    const std::vector<double> rhs = b;
    try {
      solver_->solve(b);
    } catch (const ErrorExec&) {
      // The switch is permanent: later solves go straight to the direct solver.
      directIfItFails_ = false;
      solver_ = findSolverBackend("cholmod")->make({});
      solver_->prepare(eliminated(), symmetric_);
      // The failed attempt may have overwritten b, so the corrected right-hand side is restored.
      b = rhs;
      solver_->solve(b);
    }
  }
  // Exact boundary values, whatever the rounding of the solver.
  for (int i = 0; i < p.n; ++i)
    if (constrained_[i]) b[i] = value[i];
}
