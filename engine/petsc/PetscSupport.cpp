#include "PetscSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/clerror.h"

namespace {

constexpr double kRelativeTolerance = 1e-10;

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

[[noreturn]] void notConverged(const IterationReport& report, KSPConvergedReason reason) {
  char figures[160];
  std::snprintf(figures, sizeof figures, "%d iterations, relative residual %g (%s)", report.iterations,
                report.residual, KSPConvergedReasons[reason]);
  ErrorExec e(Chaine((std::string(" The iterative solver did not converge: ") + figures).c_str()));
  e.hint = Chaine(
      "PETSc options such as -ksp_max_it change the limits; the direct solver (--solver=cholmod) says "
      "whether the matrix is singular");
  throw e;
}

}  // namespace

void check(PetscErrorCode code, const char* call) {
  if (code == 0) return;
  const char* text = nullptr;
  PetscErrorMessage(code, &text, nullptr);
  throw ErrorExec(Chaine((std::string(" PETSc failed in ") + call + ": " + (text ? text : "unknown error")).c_str()));
}

void startPetsc(const std::vector<std::string>& options) {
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

void makeOptions(Owned<PetscOptions, PetscOptionsDestroy>& o, const std::vector<std::string>& options) {
  CommandLine line({"velmora"}, options);
  check(PetscOptionsCreate(&o.handle), "PetscOptionsCreate");
  check(PetscOptionsInsert(o.handle, &line.argc, &line.argv, nullptr), "PetscOptionsInsert");
}

void configure(KSP ksp, Mat a, PetscOptions options, bool symmetric) {
  check(PetscObjectSetOptions(reinterpret_cast<PetscObject>(ksp), options), "PetscObjectSetOptions");
  check(KSPSetOperators(ksp, a, a), "KSPSetOperators");
  check(MatSetOption(a, MAT_SYMMETRIC, symmetric ? PETSC_TRUE : PETSC_FALSE), "MatSetOption");
  PC pc;
  check(KSPGetPC(ksp, &pc), "KSPGetPC");
  check(PCSetType(pc, PCHYPRE), "PCSetType");
  check(PCHYPRESetType(pc, "boomeramg"), "PCHYPRESetType");
  // The residual the tolerance measures is the true one, b - Ax, as reported.
  if (symmetric) {
    check(KSPSetType(ksp, KSPCG), "KSPSetType");
    check(KSPSetNormType(ksp, KSP_NORM_UNPRECONDITIONED), "KSPSetNormType");
  } else {
    check(KSPSetType(ksp, KSPGMRES), "KSPSetType");
    check(KSPSetPCSide(ksp, PC_RIGHT), "KSPSetPCSide");
  }
  check(KSPSetTolerances(ksp, kRelativeTolerance, PETSC_DEFAULT, PETSC_DEFAULT, PETSC_DEFAULT), "KSPSetTolerances");
  check(KSPSetFromOptions(ksp), "KSPSetFromOptions");
}

IterationReport solveWith(KSP ksp, Mat a, Vec b, Vec x) {
  check(KSPSolve(ksp, b, x), "KSPSolve");
  KSPConvergedReason reason;
  PetscInt iterations = 0;
  check(KSPGetConvergedReason(ksp, &reason), "KSPGetConvergedReason");
  check(KSPGetIterationNumber(ksp, &iterations), "KSPGetIterationNumber");
  // The true residual, whatever norm the method watched.
  Owned<Vec, VecDestroy> r;
  PetscReal bnorm = 0, rnorm = 0;
  check(VecDuplicate(b, &r.handle), "VecDuplicate");
  check(MatMult(a, x, r.handle), "MatMult");
  check(VecAYPX(r.handle, -1, b), "VecAYPX");
  check(VecNorm(r.handle, NORM_2, &rnorm), "VecNorm");
  check(VecNorm(b, NORM_2, &bnorm), "VecNorm");
  const IterationReport report{int(iterations), bnorm > 0 ? double(rnorm / bnorm) : 0.0};
  if (reason <= 0 || !std::isfinite(report.residual)) notConverged(report, reason);
  return report;
}
