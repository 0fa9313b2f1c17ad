#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fem/LinearSolver.h"

// The solver backends this engine was built with, by name; each solver says what it can do
// (LinearSolver::capabilities).
struct SolverBackend {
  const char* name;
  // options: the backend's own options (PETSc's command-line options); ignored by the others.
  std::unique_ptr<LinearSolver> (*make)(const std::vector<std::string>& options);
};

// "cholmod" (CHOLMOD and UMFPACK) first, then "petsc" when built.
std::span<const SolverBackend> solverBackends();
// Null when no backend has that name.
const SolverBackend* findSolverBackend(std::string_view name);
// "cholmod, petsc": the names, for messages.
std::string solverBackendNames();
