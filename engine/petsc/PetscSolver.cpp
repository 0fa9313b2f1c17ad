// LinearSolver on PETSc, the library libvelmora_petsc.so (fem/PetscPlugin.h): conjugate gradients
// with hypre's BoomerAMG for symmetric matrices, GMRES with BoomerAMG for the others, both to a
// relative residual of 1e-10 unless the user's PETSc options say otherwise.
#include <petscksp.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

#include "PetscSupport.h"
#include "fem/OneThread.h"
#include "fem/PetscPlugin.h"

namespace {

static_assert(std::is_same_v<PetscScalar, double>, "a real PETSc build");

// The indices of a pattern as PETSc's index type: the array itself when that is int, a copy in
// copy otherwise.
template <class Index>
Index* indices(std::vector<int>& v, std::vector<Index>& copy) {
  if constexpr (std::is_same_v<Index, int>) {
    return v.data();
  } else {
    copy.assign(v.begin(), v.end());
    return copy.data();
  }
}

class PetscSolver : public LinearSolver {
public:
  explicit PetscSolver(const std::vector<std::string>& options) {
    startPetsc(options);
    makeOptions(options_, options);
  }

  SolverCapabilities capabilities() const override {
    return {.direct = false, .nonsymmetric = true, .distributed = true};
  }

  void prepare(SparseMatrix<double> a, bool symmetric) override {
    const OneThread one;
    method_.reset();
    matrix_.reset();
    a_ = std::move(a);
    n_ = a_.pattern.n;
    if (n_ == 0) return;
    wrap();
    method_.emplace(PETSC_COMM_SELF, matrix_.handle, options_.handle);
    method_->prepare(symmetric);
  }

  void solve(std::vector<double>& b) const override {
    report_ = {0, 0};
    if (n_ == 0) return;
    const OneThread one;
    Owned<Vec, VecDestroy> rhs, x;
    check(VecCreateSeqWithArray(PETSC_COMM_SELF, 1, n_, b.data(), &rhs.handle), "VecCreateSeqWithArray");
    check(VecDuplicate(rhs.handle, &x.handle), "VecDuplicate");
    report_ = method_->solve(rhs.handle, x.handle);
    const PetscScalar* values = nullptr;
    check(VecGetArrayRead(x.handle, &values), "VecGetArrayRead");
    std::copy_n(values, n_, b.begin());
    check(VecRestoreArrayRead(x.handle, &values), "VecRestoreArrayRead");
  }

  std::optional<IterationReport> iterations() const override { return report_; }

private:
  // The matrix on a's own arrays where PETSc's index type is int; a copy of the indices otherwise.
  // One process holds all the rows (the distributed solver, petsc/PetscProcesses.cpp, holds an
  // MPIAIJ matrix of the rows each process owns).
  void wrap() {
    SparsePattern& p = a_.pattern;
    check(MatCreateSeqAIJWithArrays(PETSC_COMM_SELF, n_, n_, indices(p.rowptr, rowptr_), indices(p.col, col_),
                                    a_.values.data(), &matrix_.handle),
          "MatCreateSeqAIJWithArrays");
  }

  PetscInUse inUse_;
  SparseMatrix<double> a_{SparsePattern{}};
  std::vector<PetscInt> rowptr_, col_;  // a's indices, when PetscInt is not int
  int n_ = 0;
  Owned<PetscOptions, PetscOptionsDestroy> options_;
  Owned<Mat, MatDestroy> matrix_;
  mutable std::optional<KrylovMethod> method_;
  mutable IterationReport report_{0, 0};
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) LinearSolver* velmora_petsc_new_solver(const char* const* options, int count) {
  return new PetscSolver(std::vector<std::string>(options, options + count));
}

__attribute__((visibility("default"))) void velmora_petsc_finish() {
  PetscBool started = PETSC_FALSE, ended = PETSC_FALSE;
  PetscInitialized(&started);
  PetscFinalized(&ended);
  if (!started || ended) return;
  // A solver still kept keeps PETSc in one process; over the processes of mpirun MPI must end.
  int size = 1;
  MPI_Comm_size(PETSC_COMM_WORLD, &size);
  if (PetscInUse::none() || size > 1) PetscFinalize();
}
}
