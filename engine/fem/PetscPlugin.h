#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Processes.h"
#include "fem/LinearSolver.h"

// The PETSc backend lives in a library of its own, libvelmora_petsc.so beside the engine, opened the
// first time a PETSc solver is asked for: PETSc and the MPI runtime it links are then neither loaded
// nor started by a host (Scilab) that never asks, and a machine without them still runs everything
// else.

// The library's entry points, C names so that dlsym finds them.
extern "C" {
// A new solver. options: PETSc command-line options, given to PETSc's initialisation (the first time)
// and to this solver's own options; PETSC_OPTIONS is read as well. Throws ErrorExec when PETSc fails.
using PetscSolverFactory = LinearSolver* (*)(const char* const* options, int count);
// Ends PETSc (and MPI, if PETSc started it): for a process about to exit; no PETSc solver may follow.
using PetscFinish = void (*)();
// PETSc started over the processes of mpirun (MPI's world), as a new engine::Processes whose
// distributed solver is PETSc's; options as for the factory.
using PetscProcessesStart = engine::Processes* (*)(const char* const* options, int count);
}
inline constexpr const char* kPetscLibrary = "libvelmora_petsc.so";
inline constexpr const char* kPetscFactory = "velmora_petsc_new_solver";
inline constexpr const char* kPetscFinish = "velmora_petsc_finish";
inline constexpr const char* kPetscProcesses = "velmora_petsc_processes";

// A PETSc solver from the library, opened when needed; throws ErrorExec naming why it cannot be.
std::unique_ptr<LinearSolver> newPetscSolver(const std::vector<std::string>& options);
// The processes of mpirun, from the library; throws ErrorExec naming why they cannot be had.
std::shared_ptr<const engine::Processes> startPetscProcesses(const std::vector<std::string>& options);
// Calls the library's PetscFinish if the library was opened; nothing otherwise.
void finishPetsc();
