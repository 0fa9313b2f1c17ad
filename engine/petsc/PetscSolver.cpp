// LinearSolver on PETSc, the library libvelmora_petsc.so (fem/PetscPlugin.h): conjugate gradients
// with hypre's BoomerAMG for symmetric matrices, GMRES with BoomerAMG for the others, both to a
// relative residual of 1e-10 unless the user's PETSc options say otherwise.
#include <petscksp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

#include "core/clerror.h"
#include "fem/OneThread.h"
#include "fem/PetscPlugin.h"

namespace {

static_assert(std::is_same_v<PetscScalar, double>, "a real PETSc build");

constexpr double kRelativeTolerance = 1e-10;
// BoomerAMG as hypre recommends it for 2-D and 3-D problems: HMIS coarsening with extended+i
// interpolation of at most 4 entries a row. On the unit-disc Poisson problem at 10^6 unknowns, 10
// iterations instead of 13 with PETSc's defaults (Falgout, classical), and 25 % less time to the
// answer.
constexpr const char* kBoomerAmg =
    "-pc_hypre_boomeramg_coarsen_type HMIS -pc_hypre_boomeramg_interp_type ext+i -pc_hypre_boomeramg_P_max 4";

// A failed PETSc call as an execution error naming it.
void check(PetscErrorCode code, const char* call) {
  if (code == 0) return;
  const char* text = nullptr;
  PetscErrorMessage(code, &text, nullptr);
  throw ErrorExec(Chaine((std::string(" PETSc failed in ") + call + ": " + (text ? text : "unknown error")).c_str()));
}

// A command line for PETSc: a program name, then the arguments.
class CommandLine {
public:
  CommandLine(std::vector<std::string> first, const std::vector<std::string>& options) : words_(std::move(first)) {
    words_.insert(words_.end(), options.begin(), options.end());
    for (std::string& w : words_) pointers_.push_back(w.data());
    pointers_.push_back(nullptr);
    argc = int(words_.size());
    argv = pointers_.data();
  }
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  int argc;
  char** argv;

private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// PETSc starts once per process, with the first solver's options, and keeps its command line for
// its life. Its signal handlers would take the host's signals: they stay off. Its errors come back
// as codes, without a message on standard error.
void start(const std::vector<std::string>& options) {
  PetscBool started = PETSC_FALSE, ended = PETSC_FALSE;
  check(PetscInitialized(&started), "PetscInitialized");
  check(PetscFinalized(&ended), "PetscFinalized");
  if (ended) throw ErrorExec(Chaine(" The PETSc solver has been ended in this process"));
  if (started) return;
  // Open MPI started by PETSc in a process of its own (a singleton) starts no daemon of its own
  // beside it, unless the user's environment says otherwise.
  setenv("OMPI_MCA_ess_singleton_isolated", "1", 0);
  static CommandLine* const line = new CommandLine({"velmora", "-no_signal_handler"}, options);
  check(PetscInitialize(&line->argc, &line->argv, nullptr, nullptr), "PetscInitialize");
  check(PetscPushErrorHandler(PetscReturnErrorHandler, nullptr), "PetscPushErrorHandler");
}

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

// Solvers alive in the process: PETSc may only end once none is. Process-wide, as PETSc is.
std::atomic<int> liveSolvers{0};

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

class PetscSolver : public LinearSolver {
public:
  explicit PetscSolver(const std::vector<std::string>& options) {
    start(options);
    // The solver's own options: its defaults, PETSC_OPTIONS as it is now, then the arguments.
    CommandLine line({"velmora"}, options);
    check(PetscOptionsCreate(&options_.handle), "PetscOptionsCreate");
    check(PetscOptionsInsertString(options_.handle, kBoomerAmg), "PetscOptionsInsertString");
    check(PetscOptionsInsert(options_.handle, &line.argc, &line.argv, nullptr), "PetscOptionsInsert");
    ++liveSolvers;
  }

  ~PetscSolver() override { --liveSolvers; }
  PetscSolver(const PetscSolver&) = delete;
  PetscSolver& operator=(const PetscSolver&) = delete;

  SolverCapabilities capabilities() const override {
    return {.direct = false, .nonsymmetric = true, .distributed = true};
  }

  void prepare(SparseMatrix<double> a, bool symmetric) override {
    const OneThread one;
    ksp_.reset();
    matrix_.reset();
    a_ = std::move(a);
    n_ = a_.pattern.n;
    if (n_ == 0) return;
    wrap();
    configure(symmetric);
    check(KSPSetUp(ksp_.handle), "KSPSetUp");
  }

  void solve(std::vector<double>& b) const override {
    report_ = {0, 0};
    if (n_ == 0) return;
    const OneThread one;
    Owned<Vec, VecDestroy> rhs, x, r;
    check(VecCreateSeqWithArray(PETSC_COMM_SELF, 1, n_, b.data(), &rhs.handle), "VecCreateSeqWithArray");
    check(VecDuplicate(rhs.handle, &x.handle), "VecDuplicate");
    check(VecDuplicate(rhs.handle, &r.handle), "VecDuplicate");
    KSPConvergedReason reason = iterate(rhs.handle, x.handle, r.handle);
    // Conjugate gradients stop on a symmetric matrix that is not positive definite (or break down on
    // one): GMRES takes it
    // over for good, as LU takes over from Cholesky in the direct solver.
    if (conjugate_ && (reason == KSP_DIVERGED_INDEFINITE_MAT || reason == KSP_DIVERGED_INDEFINITE_PC ||
                       reason == KSP_DIVERGED_BREAKDOWN)) {
      const int before = report_.iterations;
      configure(false);
      check(KSPSetUp(ksp_.handle), "KSPSetUp");
      reason = iterate(rhs.handle, x.handle, r.handle);
      report_.iterations += before;
    }
    if (reason <= 0 || !std::isfinite(report_.residual)) notConverged(reason);
    const PetscScalar* values = nullptr;
    check(VecGetArrayRead(x.handle, &values), "VecGetArrayRead");
    std::copy_n(values, n_, b.begin());
    check(VecRestoreArrayRead(x.handle, &values), "VecRestoreArrayRead");
  }

  std::optional<IterationReport> iterations() const override { return report_; }

private:
  // Solves from a zero guess into x and reports the iterations and the true residual, whatever norm
  // the method watched (r: room for it).
  KSPConvergedReason iterate(Vec rhs, Vec x, Vec r) const {
    check(KSPSolve(ksp_.handle, rhs, x), "KSPSolve");
    KSPConvergedReason reason;
    PetscInt iterations = 0;
    check(KSPGetConvergedReason(ksp_.handle, &reason), "KSPGetConvergedReason");
    check(KSPGetIterationNumber(ksp_.handle, &iterations), "KSPGetIterationNumber");
    PetscReal bnorm = 0, rnorm = 0;
    check(MatMult(matrix_.handle, x, r), "MatMult");
    check(VecAYPX(r, -1, rhs), "VecAYPX");
    check(VecNorm(r, NORM_2, &rnorm), "VecNorm");
    check(VecNorm(rhs, NORM_2, &bnorm), "VecNorm");
    report_ = {int(iterations), bnorm > 0 ? double(rnorm / bnorm) : 0.0};
    return reason;
  }

  // The matrix on a's own arrays where PETSc's index type is int; a copy of the indices otherwise.
  // One process holds all the rows: a matrix distributed by rows would be an MPIAIJ of the rows
  // this process owns, on the communicator of the processes.
  void wrap() {
    SparsePattern& p = a_.pattern;
    check(MatCreateSeqAIJWithArrays(PETSC_COMM_SELF, n_, n_, indices(p.rowptr, rowptr_), indices(p.col, col_),
                                    a_.values.data(), &matrix_.handle),
          "MatCreateSeqAIJWithArrays");
  }

  // The method for the matrix, then what the user's options change in it.
  void configure(bool symmetric) const {
    ksp_.reset();
    conjugate_ = symmetric;
    check(KSPCreate(PETSC_COMM_SELF, &ksp_.handle), "KSPCreate");
    check(PetscObjectSetOptions(reinterpret_cast<PetscObject>(ksp_.handle), options_.handle), "PetscObjectSetOptions");
    check(KSPSetOperators(ksp_.handle, matrix_.handle, matrix_.handle), "KSPSetOperators");
    check(MatSetOption(matrix_.handle, MAT_SYMMETRIC, symmetric ? PETSC_TRUE : PETSC_FALSE), "MatSetOption");
    PC pc;
    check(KSPGetPC(ksp_.handle, &pc), "KSPGetPC");
    check(PCSetType(pc, PCHYPRE), "PCSetType");
    check(PCHYPRESetType(pc, "boomeramg"), "PCHYPRESetType");
    // The residual the tolerance measures is the true one, b - Ax, as reported.
    if (symmetric) {
      check(KSPSetType(ksp_.handle, KSPCG), "KSPSetType");
      check(KSPSetNormType(ksp_.handle, KSP_NORM_UNPRECONDITIONED), "KSPSetNormType");
    } else {
      check(KSPSetType(ksp_.handle, KSPGMRES), "KSPSetType");
      check(KSPSetPCSide(ksp_.handle, PC_RIGHT), "KSPSetPCSide");
    }
    check(KSPSetTolerances(ksp_.handle, kRelativeTolerance, PETSC_DEFAULT, PETSC_DEFAULT, PETSC_DEFAULT),
          "KSPSetTolerances");
    check(KSPSetFromOptions(ksp_.handle), "KSPSetFromOptions");
  }

  [[noreturn]] void notConverged(KSPConvergedReason reason) const {
    char figures[160];
    std::snprintf(figures, sizeof figures, "%d iterations, relative residual %g (%s)", report_.iterations,
                  report_.residual, KSPConvergedReasons[reason]);
    ErrorExec e(Chaine((std::string(" The iterative solver did not converge: ") + figures).c_str()));
    e.hint = Chaine(
        "PETSc options such as -ksp_max_it change the limits; the direct solver (--solver=cholmod) says "
        "whether the matrix is singular");
    throw e;
  }

  SparseMatrix<double> a_{SparsePattern{}};
  std::vector<PetscInt> rowptr_, col_;  // a's indices, when PetscInt is not int
  int n_ = 0;
  Owned<PetscOptions, PetscOptionsDestroy> options_;
  Owned<Mat, MatDestroy> matrix_;
  mutable Owned<KSP, KSPDestroy> ksp_;
  mutable bool conjugate_ = false;  // the method is conjugate gradients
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
  // A solver still kept (by a with name of a session that lives on) keeps PETSc.
  if (started && !ended && liveSolvers == 0) PetscFinalize();
}
}
