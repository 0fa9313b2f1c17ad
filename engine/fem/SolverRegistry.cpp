/*
 * Keeps the solver backends in one constant table, which the lookup and the list of names both
 * read.
 */
#include "fem/SolverRegistry.h"

#include "fem/PetscPlugin.h"
#include "fem/SuiteSparseSolver.h"

namespace {

// The table's order is the order of names in messages. The cholmod entry drops the options it is
// given.
const SolverBackend kBackends[] = {
    {"cholmod", [](const std::vector<std::string>&) { return newSuiteSparseSolver(); }},
#ifdef VELMORA_HAVE_PETSC
    {"petsc", newPetscSolver},
#endif
};

}  // namespace

std::span<const SolverBackend> solverBackends() { return kBackends; }

const SolverBackend* findSolverBackend(std::string_view name) {
  for (const SolverBackend& b : kBackends)
    if (name == b.name) return &b;
  return nullptr;
}

std::string solverBackendNames() {
  std::string names;
  for (const SolverBackend& b : kBackends) names += (names.empty() ? "" : ", ") + std::string(b.name);
  return names;
}
