/*
 * Solves a linear system whose rows are spread over the processes, with a PETSc iterative method
 * preconditioned by BoomerAMG. prepare must run before solve: it builds the matrix from the rows
 * owned here and sets up conjugate gradients if it is symmetric, GMRES otherwise. A solve that
 * fails to converge with the first is tried again with the second before it becomes an error.
 */
#include "PetscSolver.h"

#include <cstdio>
#include <string>

#include "core/clerror.h"

namespace {

constexpr double kRelativeTolerance = 1e-10;
constexpr int kMostIterations = 10000;

// A failed PETSc call: out of memory, or a fault of the solver's own setup.
void check(PetscErrorCode e) {
  if (e == 0) return;
  if (e == PETSC_ERR_MEM) throw ErrorMemory(Chaine("not enough memory for the distributed solver"));
  const char* text = nullptr;
  PetscErrorMessage(e, &text, nullptr);
  throw ErrorExec(Chaine((std::string(" The distributed solver failed: ") + (text ? text : "PETSc error")).c_str()));
}

}  // namespace

PetscSolver::~PetscSolver() {
  KSPDestroy(&ksp_);
  MatDestroy(&a_);
}

void PetscSolver::prepare(const engine::OwnedRows& a, bool symmetric) {
  count_ = a.count;
  size_ = a.size;
  check(MatCreate(PETSC_COMM_WORLD, &a_));
  check(MatSetSizes(a_, a.count, a.count, a.size, a.size));
  check(MatSetType(a_, MATMPIAIJ));
  // Preallocated from the rows and filled with their values in one call.
  check(MatMPIAIJSetPreallocationCSR(a_, a.rowptr.data(), a.col.data(), a.values.data()));
  if (symmetric) check(MatSetOption(a_, MAT_SYMMETRIC, PETSC_TRUE));
  configure(symmetric);
}

void PetscSolver::configure(bool conjugateGradients) {
  conjugateGradients_ = conjugateGradients;
  // The matrix is kept while the method is replaced, as when solve falls back to GMRES.
  KSPDestroy(&ksp_);
  check(KSPCreate(PETSC_COMM_WORLD, &ksp_));
  check(KSPSetOperators(ksp_, a_, a_));
  check(KSPSetType(ksp_, conjugateGradients ? KSPCG : KSPGMRES));
  PC pc;
  check(KSPGetPC(ksp_, &pc));
  check(PCSetType(pc, PCHYPRE));
  check(PCHYPRESetType(pc, "boomeramg"));
  // The residual measured is the true one, b - Ax, against b.
  if (!conjugateGradients) check(KSPSetPCSide(ksp_, PC_RIGHT));
  check(KSPSetNormType(ksp_, KSP_NORM_UNPRECONDITIONED));
  check(KSPSetTolerances(ksp_, kRelativeTolerance, PETSC_DEFAULT, PETSC_DEFAULT, kMostIterations));
  // Comes after the settings above, so PETSc options given by the user override them.
  check(KSPSetFromOptions(ksp_));
  check(KSPSetUp(ksp_));
}

bool PetscSolver::trySolve(Vec b, Vec x) {
  check(KSPSolve(ksp_, b, x));
  KSPConvergedReason reason;
  check(KSPGetConvergedReason(ksp_, &reason));
  PetscInt its = 0;
  check(KSPGetIterationNumber(ksp_, &its));
  PetscReal rnorm = 0, bnorm = 0;
  check(KSPGetResidualNorm(ksp_, &rnorm));
  check(VecNorm(b, NORM_2, &bnorm));
  iterations_ = int(its);
  // With a zero right-hand side there is nothing to divide by, so the absolute residual stands in.
  residual_ = bnorm > 0 ? rnorm / bnorm : rnorm;
  // PETSc gives positive reasons for convergence and negative ones for divergence.
  return reason > 0;
}

void PetscSolver::solve(const double* b, double* x) {
  Vec vb, vx;
  // The vectors wrap the caller's arrays without copying, so the solution lands directly in x;
  // both hold count_ values.
  check(VecCreateMPIWithArray(PETSC_COMM_WORLD, 1, count_, size_, b, &vb));
  check(VecCreateMPIWithArray(PETSC_COMM_WORLD, 1, count_, size_, x, &vx));
  bool converged = trySolve(vb, vx);
  if (!converged && conjugateGradients_) {
    // Also clears conjugateGradients_, so later solves with this matrix start with GMRES.
    configure(false);
    converged = trySolve(vb, vx);
  }
  VecDestroy(&vb);
  VecDestroy(&vx);
  if (!converged) {
    char why[160];
    std::snprintf(why, sizeof why, " The iterative solver did not converge: %d iterations, relative residual %g",
                  iterations_, residual_);
    throw ErrorExec(Chaine(why));
  }
}
