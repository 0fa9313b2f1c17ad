/*
 * Chooses the linear solver of a system from the calling thread's solverChoice. A backend asked
 * for by name is taken as it is; otherwise directBecause applies the automatic rule, and its text
 * serves both as the decision and as the trace message. distributedByChoice separately decides
 * whether the solve is spread over processes.
 */
#include "fem/SolverChoice.h"

#include <cstdio>
#include <string>
#include <utility>

#include "core/Processes.h"
#include "core/clerror.h"
#include "core/verbosity.h"
#include "fem/SolverRegistry.h"

thread_local SolverChoice solverChoice;

// A second call restores both sides, so the calls must come in pairs on the same thread.
void SolverChoice::exchange() noexcept { std::swap(*this, ::solverChoice); }

namespace {

void traceChoice(const char* backend, const std::string& why) {
  if (verbosity >= 2) std::printf("\t\t solver %s: %s\n", backend, why.c_str());
}

const std::string kSize = std::to_string(kIterativeFrom) + " unknowns";

// Why the automatic rule keeps the direct solver; empty when it takes PETSc.
std::string directBecause(int n, bool symmetric, bool reused) {
  // The first test that holds gives the reason. A symmetric system not reused gets the direct
  // solver at 499999 unknowns and PETSc at 500000.
  if (!solverChoice.petscByRule) return "the default of a host";
  if (!findSolverBackend("petsc")) return "the default, PETSc not built";
  if (reused) return "the default for a factorisation kept for later solves";
  if (!symmetric) return "the default for a nonsymmetric matrix";
  if (n < kIterativeFrom) return "the default below " + kSize;
  return "";
}

}  // namespace

std::unique_ptr<LinearSolver> newChosenSolver(int n, bool symmetric, bool reused) {
  const std::string& asked = solverChoice.asked;
  if (!asked.empty()) {
    const SolverBackend* b = findSolverBackend(asked);
    if (!b) throw ErrorExec(Chaine((" No solver named " + asked + "; the solvers are " + solverBackendNames()).c_str()));
    traceChoice(b->name, "asked");
    return b->make(solverChoice.petscOptions);
  }
  // Dereferenced without a test because the registry lists cholmod in every build.
  const SolverBackend& direct = *findSolverBackend("cholmod");
  if (const std::string why = directBecause(n, symmetric, reused); !why.empty()) {
    traceChoice(direct.name, why);
    return direct.make({});
  }
  // Only the automatic rule falls back to the direct solver; a backend asked for by name lets its
  // error through.
  try {
    auto s = findSolverBackend("petsc")->make(solverChoice.petscOptions);
    traceChoice("petsc", "the default for a symmetric matrix of " + kSize + " or more");
    return s;
  } catch (const ErrorExec&) {
    traceChoice(direct.name, "the default, PETSc not available");
    return direct.make({});
  }
}

bool distributedByChoice() {
  if (!engine::processes || engine::processes->size() < 2) return false;
  if (solverChoice.asked == "cholmod") {
    traceChoice("cholmod", "asked, the whole system in every process");
    return false;
  }
  traceChoice("petsc", "distributed over the processes of mpirun");
  return true;
}
