#pragma once
#include <memory>
#include <vector>

#include "core/Processes.h"
#include "fem/OwnedSystemRows.h"

// A system spread over the processes by a vertex partition: each holds the rows of its own vertices,
// with the Dirichlet conditions imposed as LinearSystem does, and the processes' distributed solver
// solves it. Each process reads its own rows of a right-hand side and receives the whole solution,
// both in the grid's numbering: the partition's numbering is used only inside.
class DistributedSystem {
public:
  // constrained: one flag per unknown of the grid (unknown q of vertex p at p*N + q).
  template <int N>
  DistributedSystem(OwnedSystemRows<N> m, VertexPartition partition, std::vector<char> constrained,
                    const engine::Processes& processes);

  // As LinearSystem::solve: b, the right-hand side (only the rows of this process are read), becomes
  // the whole solution.
  void solve(std::vector<double>& b, const double* value) const;

  // Whether the process owns one of these vertices' rows.
  bool wants(const LocalDofs& dofs) const {
    for (int d : dofs)
      if (number_[d] >= firstVertex_ && number_[d] < endVertex_) return true;
    return false;
  }

  int block() const { return block_; }
  bool symmetric() const { return symmetric_; }
  int iterations() const { return solver_->iterations(); }
  double residual() const { return solver_->residual(); }

private:
  // The scalar rows of m in the partition's numbering, the conditions imposed; symmetric tells whether
  // the owned rows equal their transposed contributions.
  template <int N>
  engine::OwnedRows scalarRows(OwnedSystemRows<N> m, const VertexPartition& part, bool& symmetric);

  // An entry of a free row in the column of a constrained unknown, moved to the right-hand side.
  struct Moved {
    int row;      // local
    int unknown;  // of the grid
    double value;
  };

  const engine::Processes& processes_;
  std::vector<int> number_;               // of each vertex in the partition's numbering
  int firstVertex_ = 0, endVertex_ = 0;  // of this process's block in it
  int block_;
  std::vector<char> constrained_;
  std::vector<int> unknown_;      // of each local row, in the grid's numbering
  std::vector<double> diagonal_;  // of each local row that is constrained, else 0
  std::vector<Moved> moved_;
  std::vector<int> offsets_;      // of each process's rows
  bool symmetric_ = false;
  std::unique_ptr<engine::DistributedSolver> solver_;
};
