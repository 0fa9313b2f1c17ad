// The processes of mpirun as the engine sees them (core/Processes.h), over PETSc's world, and the
// distributed solver on an MPIAIJ matrix of the rows each process owns: the same method as the
// serial PETSc solver.
#include <mpi.h>
#include <petscksp.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "PetscSupport.h"
#include "core/Processes.h"
#include "fem/OneThread.h"

namespace {

class DistributedPetscSolver : public engine::DistributedSolver {
public:
  explicit DistributedPetscSolver(const std::vector<std::string>& options) { makeOptions(options_, options); }

  void prepare(const engine::OwnedRows& a, bool symmetric) override {
    const OneThread one;
    method_.reset();
    matrix_.reset();
    count_ = a.count;
    size_ = a.size;
    check(MatCreate(PETSC_COMM_WORLD, &matrix_.handle), "MatCreate");
    check(MatSetSizes(matrix_.handle, a.count, a.count, a.size, a.size), "MatSetSizes");
    check(MatSetType(matrix_.handle, MATMPIAIJ), "MatSetType");
    // Preallocated from the rows and filled with their values in one call, which splits them into
    // the blocks of PETSc's own layout.
    check(MatMPIAIJSetPreallocationCSR(matrix_.handle, a.rowptr.data(), a.col.data(), a.values.data()),
          "MatMPIAIJSetPreallocationCSR");
    method_.emplace(PETSC_COMM_WORLD, matrix_.handle, options_.handle);
    method_->prepare(symmetric);
  }

  void solve(const double* b, double* x) override {
    const OneThread one;
    Owned<Vec, VecDestroy> rhs, solution;
    check(VecCreateMPIWithArray(PETSC_COMM_WORLD, 1, count_, size_, b, &rhs.handle), "VecCreateMPIWithArray");
    check(VecCreateMPIWithArray(PETSC_COMM_WORLD, 1, count_, size_, x, &solution.handle), "VecCreateMPIWithArray");
    report_ = method_->solve(rhs.handle, solution.handle);
  }

  int iterations() const override { return report_.iterations; }
  double residual() const override { return report_.residual; }

private:
  PetscInUse inUse_;
  Owned<PetscOptions, PetscOptionsDestroy> options_;
  Owned<Mat, MatDestroy> matrix_;
  std::optional<KrylovMethod> method_;
  int count_ = 0;
  int size_ = 0;
  IterationReport report_{0, 0};
};

class PetscProcesses : public engine::Processes {
public:
  explicit PetscProcesses(std::vector<std::string> options) : options_(std::move(options)) {
    MPI_Comm_rank(PETSC_COMM_WORLD, &rank_);
    MPI_Comm_size(PETSC_COMM_WORLD, &size_);
  }

  int rank() const override { return rank_; }
  int size() const override { return size_; }

  void broadcast(void* bytes, std::size_t n) const override {
    char* at = static_cast<char*>(bytes);
    // MPI counts are ints.
    while (n > 0) {
      const int chunk = int(std::min<std::size_t>(n, INT_MAX));
      MPI_Bcast(at, chunk, MPI_BYTE, 0, PETSC_COMM_WORLD);
      at += chunk;
      n -= std::size_t(chunk);
    }
  }

  void gather(const double* mine, const std::vector<int>& offsets, double* all) const override {
    std::vector<int> counts(static_cast<std::size_t>(size_));
    for (int r = 0; r < size_; ++r) counts[r] = offsets[r + 1] - offsets[r];
    MPI_Allgatherv(mine, counts[rank_], MPI_DOUBLE, all, counts.data(), offsets.data(), MPI_DOUBLE,
                   PETSC_COMM_WORLD);
  }

  bool everyone(bool yes) const override {
    int mine = yes, all = 0;
    MPI_Allreduce(&mine, &all, 1, MPI_INT, MPI_LAND, PETSC_COMM_WORLD);
    return all != 0;
  }

  std::unique_ptr<engine::DistributedSolver> newSolver() const override {
    return std::make_unique<DistributedPetscSolver>(options_);
  }

private:
  std::vector<std::string> options_;
  int rank_ = 0;
  int size_ = 1;
};

}  // namespace

extern "C" {

// PETSc started over the processes of mpirun, as they are known to the engine; ended by
// velmora_petsc_finish.
__attribute__((visibility("default"))) engine::Processes* velmora_petsc_processes(const char* const* options,
                                                                                  int count) {
  const std::vector<std::string> o(options, options + count);
  startPetsc(o);
  return new PetscProcesses(o);
}
}
