#pragma once
#include <memory>

#include "core/Processes.h"

// The processes mpirun started for one program, over MPI's world; the distributed solver is PETSc's.
// A library of its own, which the runner loads only under mpirun and the benchmarks link: the engine,
// which Scilab loads, starts no MPI and needs none installed.
class MpiProcesses : public engine::Processes {
public:
  // Starts MPI and PETSc, with the PETSc options of PETSC_OPTIONS.
  MpiProcesses(int* argc, char*** argv);
  // Ends PETSc and MPI.
  ~MpiProcesses() override;
  MpiProcesses(const MpiProcesses&) = delete;
  MpiProcesses& operator=(const MpiProcesses&) = delete;

  int rank() const override { return rank_; }
  int size() const override { return size_; }
  void broadcast(void* bytes, std::size_t n) const override;
  void gather(const double* mine, const std::vector<int>& offsets, double* all) const override;
  bool everyone(bool yes) const override;
  std::unique_ptr<engine::DistributedSolver> newSolver() const override;

private:
  int rank_ = 0;
  int size_ = 1;
};

// The library's entry point for the runner, which finds it by name: a new MpiProcesses.
extern "C" engine::Processes* velmora_start_processes(int* argc, char*** argv);
