/*
 * Turns the block rows a process owns into scalar rows in the partition's numbering, prepares the
 * distributed solver with them once, then solves for successive right-hand sides. While building
 * the rows, scalarRows records what solve needs later: the grid unknown of each local row, the
 * diagonals kept for constrained rows and the entries moved to the right-hand side. solve fills
 * the local right-hand side from these, gathers the solution and renumbers it for the grid.
 */
#include "fem/DistributedSystem.h"

#include <algorithm>
#include <numeric>

#include "core/interrupt.h"

template <int N>
DistributedSystem::DistributedSystem(OwnedSystemRows<N> m, VertexPartition partition, std::vector<char> constrained,
                                     const engine::Processes& processes)
    : processes_(processes), block_(N), constrained_(std::move(constrained)), solver_(processes.newSolver()) {
  bool symmetric = true;
  // scalarRows still reads partition.number, so it must run before that vector is moved into
  // number_.
  const engine::OwnedRows a = scalarRows(std::move(m), partition, symmetric);
  // Only the numbering stays, before the solver takes its memory: it takes the gathered solution
  // back to the grid's.
  number_ = std::move(partition.number);
  firstVertex_ = partition.first[processes.rank()];
  endVertex_ = partition.first[processes.rank() + 1];
  partition.part = {};
  // Each process has compared only its own rows, so the verdicts are combined before prepare uses
  // the result.
  symmetric_ = processes.everyone(symmetric);
  engine::checkInterrupt();
  solver_->prepare(a, symmetric_);
}

template <int N>
engine::OwnedRows DistributedSystem::scalarRows(OwnedSystemRows<N> m, const VertexPartition& part, bool& symmetric) {
  const int rank = processes_.rank();
  offsets_.resize(part.first.size());
  // With N = 2 and first = {0, 4, 9}, offsets_ is {0, 8, 18}: process 1 holds 10 scalar rows from
  // row 8.
  for (std::size_t r = 0; r < part.first.size(); ++r) offsets_[r] = part.first[r] * N;
  const SparsePattern& p = m.rows.pattern;
  engine::OwnedRows a;
  a.size = part.vertices() * N;
  a.first = offsets_[rank];
  a.count = p.n * N;
  a.rowptr.assign(std::size_t(a.count) + 1, 0);
  a.col.resize(std::size_t(p.entries()) * N * N);
  a.values.resize(a.col.size());
  unknown_.resize(std::size_t(a.count));
  diagonal_.assign(std::size_t(a.count), 0);
  std::vector<int> order;
  long at = 0;
  for (int r = 0; r < p.n; ++r) {
    // The columns of the row in the partition's numbering, ascending.
    const int begin = p.rowptr[r], end = p.rowptr[r + 1];
    order.resize(std::size_t(end - begin));
    std::iota(order.begin(), order.end(), begin);
    std::sort(order.begin(), order.end(),
              [&](int x, int y) { return part.number[p.col[x]] < part.number[p.col[y]]; });
    for (int q = 0; q < N; ++q) {
      const int row = r * N + q, i = m.vertex[r] * N + q;
      unknown_[row] = i;
      for (int k : order) {
        const int v = p.col[k];
        for (int c = 0; c < N; ++c) {
          const int j = v * N + c;
          const double value = SystemEntry<N>::at(m.rows.values[k], q, c);
          double& stored = a.values[at];
          a.col[at++] = part.number[v] * N + c;
          // The comparison with the transposed entry is exact and covers free unknowns only:
          // constrained rows and columns keep nothing but their diagonal, which is symmetric
          // anyway.
          if (!constrained_[i] && !constrained_[j]) {
            stored = value;
            symmetric = symmetric && value == SystemEntry<N>::at(m.mirror[k], q, c);
          } else if (i == j) {
            // The diagonal entry of a constrained row keeps the scale of the matrix.
            diagonal_[row] = value != 0 ? value : 1;
            stored = diagonal_[row];
          } else {
            // The zero keeps its slot, as the arrays are sized for the whole pattern. In a free
            // row the coefficient is remembered: with value 3 and a boundary value of 2, solve
            // subtracts 6.
            stored = 0;
            if (!constrained_[i]) moved_.push_back({row, j, value});
          }
        }
      }
      a.rowptr[row + 1] = int(at);
    }
  }
  return a;
}

void DistributedSystem::solve(std::vector<double>& b, const double* value) const {
  std::vector<double> mine(unknown_.size()), x(unknown_.size());
  for (std::size_t row = 0; row < unknown_.size(); ++row) {
    const int i = unknown_[row];
    // A constrained row reads diagonal * x = diagonal * value, so the solver finds the boundary
    // value up to rounding.
    mine[row] = constrained_[i] ? diagonal_[row] * value[i] : b[i];
  }
  for (const Moved& e : moved_) mine[e.row] -= e.value * value[e.unknown];
  solver_->solve(mine.data(), x.data());
  std::vector<double> all(std::size_t(offsets_.back()));
  processes_.gather(x.data(), offsets_, all.data());
  const int n = block_;
  for (std::size_t v = 0; v < number_.size(); ++v)
    for (int q = 0; q < n; ++q) {
      const std::size_t i = v * n + q;
      // Exact boundary values, whatever the rounding of the solver.
      b[i] = constrained_[i] ? value[i] : all[std::size_t(number_[v]) * n + q];
    }
}

#define VELMORA_DISTRIBUTED(N)                                                                                \
  template DistributedSystem::DistributedSystem(OwnedSystemRows<N>, VertexPartition, std::vector<char>, \
                                                const engine::Processes&);
VELMORA_DISTRIBUTED(1)
VELMORA_DISTRIBUTED(2)
VELMORA_DISTRIBUTED(3)
VELMORA_DISTRIBUTED(4)
VELMORA_DISTRIBUTED(5)
#undef VELMORA_DISTRIBUTED
