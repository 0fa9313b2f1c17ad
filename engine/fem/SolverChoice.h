#pragma once
#include <memory>
#include <string>
#include <vector>

#include "fem/LinearSolver.h"

// The solver backend a session asks for. While the session runs on a thread its choice is that
// thread's own (solverChoice); a session keeps a SolverChoice and exchanges it with the thread's when
// it starts and ends an entry point.
struct SolverChoice {
  // A backend's name (fem/SolverRegistry.h), or empty for the automatic rule.
  std::string asked = "cholmod";
  // Whether the automatic rule may start PETSc: the runner's rule, never a host's (Scilab).
  bool petscByRule = false;
  // PETSc's command-line options.
  std::vector<std::string> petscOptions;

  // Swaps these values with the calling thread's.
  void exchange() noexcept;
};

extern thread_local SolverChoice solverChoice;

// The automatic rule: PETSc for a symmetric system of at least this many unknowns that no later
// solve reuses; CHOLMOD otherwise. On the unit-disc Poisson problem on one core, the two take the
// same time to the answer at 5*10^5 unknowns (PETSc's start, 0.3 s, included), PETSc less above it;
// a kept factorisation solves again in a fraction of an iterative solve.
inline constexpr int kIterativeFrom = 500000;

// A solver for a system of n unknowns by the calling thread's choice; reused: kept for later solves
// (a with clause, varsolve). At verbosity >= 2 it prints the backend and why.
std::unique_ptr<LinearSolver> newChosenSolver(int n, bool symmetric, bool reused);

// Whether a solve is spread over the processes the session runs with (core/Processes.h): with more
// than one, unless the direct solver was asked for, which each process then runs on the whole
// system. At verbosity >= 2 it prints the choice.
bool distributedByChoice();
