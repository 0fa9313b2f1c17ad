/*
 * Lets the engine's processes talk over MPI and hands out the PETSc solver. Apart from the
 * solver's creation, the operations after the start are collective: each process must call them in
 * the same order, or the others wait.
 */
#include "MpiProcesses.h"

#include <mpi.h>
#include <petscsys.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "PetscSolver.h"

MpiProcesses::MpiProcesses(int* argc, char*** argv) {
  // MPI comes up before PETSc, which runs on it, and the destructor ends them in the reverse
  // order.
  if (MPI_Init(argc, argv) != MPI_SUCCESS) throw std::runtime_error("MPI could not start");
  if (PetscInitializeNoArguments() != 0) throw std::runtime_error("PETSc could not start");
  // PETSc's errors come back as codes, which the solver turns into the engine's errors.
  PetscPushErrorHandler(PetscReturnErrorHandler, nullptr);
  MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

MpiProcesses::~MpiProcesses() {
  PetscFinalize();
  MPI_Finalize();
}

void MpiProcesses::broadcast(void* bytes, std::size_t n) const {
  char* at = static_cast<char*>(bytes);
  // MPI counts are ints.
  while (n > 0) {
    // For 3000000000 bytes the chunks are 2147483647 and 852516353.
    const int chunk = int(std::min<std::size_t>(n, INT_MAX));
    MPI_Bcast(at, chunk, MPI_BYTE, 0, MPI_COMM_WORLD);
    at += chunk;
    n -= std::size_t(chunk);
  }
}

void MpiProcesses::gather(const double* mine, const std::vector<int>& offsets, double* all) const {
  std::vector<int> counts(static_cast<std::size_t>(size_));
  // Needs size_ + 1 offsets: 0, 3, 5 give counts of 3 and 2.
  for (int r = 0; r < size_; ++r) counts[r] = offsets[r + 1] - offsets[r];
  MPI_Allgatherv(mine, counts[rank_], MPI_DOUBLE, all, counts.data(), offsets.data(), MPI_DOUBLE, MPI_COMM_WORLD);
}

bool MpiProcesses::everyone(bool yes) const {
  int mine = yes, all = 0;
  MPI_Allreduce(&mine, &all, 1, MPI_INT, MPI_LAND, MPI_COMM_WORLD);
  return all != 0;
}

std::unique_ptr<engine::DistributedSolver> MpiProcesses::newSolver() const { return std::make_unique<PetscSolver>(); }

engine::Processes* velmora_start_processes(int* argc, char*** argv) { return new MpiProcesses(argc, argv); }
