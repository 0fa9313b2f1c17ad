#pragma once
// What the PETSc solvers of libvelmora_petsc.so share, the serial one and the distributed one: the
// start of PETSc, its errors, object handles, the options of a solver, and the method.
#include <petscksp.h>

#include <atomic>
#include <string>
#include <vector>

#include "fem/LinearSolver.h"

// A failed PETSc call as an execution error naming it.
void check(PetscErrorCode code, const char* call);

// PETSc starts once per process (MPI with it: over the processes of mpirun when mpirun launched this
// one), with the first solver's options, and keeps its command line for its life. Its signal handlers
// would take the host's signals: they stay off. Its errors come back as codes, without a message on
// standard error.
void startPetsc(const std::vector<std::string>& options);

// Held by every solver: PETSc may only end once no solver holds its objects (a solver kept by a
// with name of a session that lives on keeps PETSc). The count is the process's, as PETSc is.
class PetscInUse {
public:
  PetscInUse() { ++count(); }
  ~PetscInUse() { --count(); }
  PetscInUse(const PetscInUse&) = delete;
  PetscInUse& operator=(const PetscInUse&) = delete;
  static bool none() { return count() == 0; }

private:
  static std::atomic<int>& count();
};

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

// A solver's own options: its defaults, PETSC_OPTIONS as it is now, then the arguments.
void makeOptions(Owned<PetscOptions, PetscOptionsDestroy>& o, const std::vector<std::string>& options);

// The method for a matrix on the communicator of its processes: conjugate gradients for a symmetric
// matrix, GMRES for the others, with hypre's BoomerAMG, to a relative residual of 1e-10; then what the
// user's options change in it.
class KrylovMethod {
public:
  KrylovMethod(MPI_Comm comm, Mat a, PetscOptions options) : comm_(comm), a_(a), options_(options) {}

  // Makes the method and its preconditioner for a.
  void prepare(bool symmetric);
  // Solves from a zero guess into x: the iterations and the true residual, whatever norm the method
  // watched. Conjugate gradients stop on a symmetric matrix that is not positive definite (or break
  // down on one): GMRES takes it over for good, as LU takes over from Cholesky in the direct solver.
  // Raises an execution error naming both figures when the solution does not converge.
  IterationReport solve(Vec rhs, Vec x);

private:
  void configure(bool symmetric);
  bool withinTolerance(const IterationReport& report, KSPConvergedReason reason) const;
  KSPConvergedReason iterate(Vec rhs, Vec x, Vec r, IterationReport& report);

  MPI_Comm comm_;
  Mat a_;
  PetscOptions options_;
  Owned<KSP, KSPDestroy> ksp_;
  bool conjugate_ = false;  // the method is conjugate gradients
};
