#pragma once
// What the PETSc solvers of libvelmora_petsc.so share: the start of PETSc, errors, object handles,
// and the method with its tolerance.
#include <petscksp.h>

#include <string>
#include <vector>

#include "fem/LinearSolver.h"

// A failed PETSc call as an execution error naming it.
void check(PetscErrorCode code, const char* call);

// PETSc starts once per process (and MPI with it, over the processes of mpirun when it launched this
// one), with the first solver's options, and keeps its command line for its life. Its signal handlers
// would take the host's signals: they stay off. Its errors come back as codes, without a message on
// standard error.
void startPetsc(const std::vector<std::string>& options);

// An object handle destroyed with its owner.
template <class T, PetscErrorCode (*destroy)(T*)>
struct Owned {
  T handle = nullptr;
  Owned() = default;
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (handle) destroy(&handle);
  }
  void reset() {
    if (handle) destroy(&handle);
    handle = nullptr;
  }
};

// A solver's own options: PETSC_OPTIONS as it is now, then the arguments.
void makeOptions(Owned<PetscOptions, PetscOptionsDestroy>& o, const std::vector<std::string>& options);

// Sets ksp to solve with matrix a: conjugate gradients for a symmetric matrix, GMRES otherwise, with
// BoomerAMG, to a relative true residual of 1e-10; then what the options change.
void configure(KSP ksp, Mat a, PetscOptions options, bool symmetric);

// Solves a x = b with ksp; the iterations and the true relative residual, or the execution error
// saying that it did not converge.
IterationReport solveWith(KSP ksp, Mat a, Vec b, Vec x);
