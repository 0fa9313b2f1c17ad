#pragma once
#include <petscksp.h>

#include "core/Processes.h"

// The distributed solver on PETSc, over MPI's world: conjugate gradients with hypre's BoomerAMG for
// symmetric matrices, GMRES with the same preconditioner for the others and for symmetric ones that
// conjugate gradients finds indefinite, to a relative residual of 1e-10. The user's PETSc options
// (PETSC_OPTIONS) come last and win.
class PetscSolver : public engine::DistributedSolver {
public:
  PetscSolver() = default;
  ~PetscSolver() override;
  PetscSolver(const PetscSolver&) = delete;
  PetscSolver& operator=(const PetscSolver&) = delete;

  void prepare(const engine::OwnedRows& a, bool symmetric) override;
  void solve(const double* b, double* x) override;
  int iterations() const override { return iterations_; }
  double residual() const override { return residual_; }

private:
  void configure(bool conjugateGradients);
  // Solves once; false when the solution diverged.
  bool trySolve(Vec b, Vec x);

  Mat a_ = nullptr;
  KSP ksp_ = nullptr;
  int count_ = 0;
  int size_ = 0;
  bool conjugateGradients_ = false;
  int iterations_ = 0;
  double residual_ = 0;
};
