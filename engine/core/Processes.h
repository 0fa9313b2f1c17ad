#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Rows first to first+count-1 of a square matrix of size unknowns whose rows are spread over the
// processes by contiguous blocks, stored by rows: the columns of local row r are col[rowptr[r]] to
// col[rowptr[r+1]-1], ascending, in the numbering of the whole matrix.
struct OwnedRows {
  int size = 0;
  int first = 0;
  int count = 0;
  std::vector<int> rowptr{0};
  std::vector<int> col;
  std::vector<double> values;
};

// An iterative solver of a matrix spread over the processes. Every process makes the same calls in
// the same order; an error raised by one is raised by all.
class DistributedSolver {
public:
  virtual ~DistributedSolver() = default;
  // symmetric: the whole matrix equals its transpose. a may be released afterwards.
  virtual void prepare(const OwnedRows& a, bool symmetric) = 0;
  // b and x: the owned parts of the right-hand side and of the solution. Raises an execution error
  // naming the iterations and the residual when the solution does not converge.
  virtual void solve(const double* b, double* x) = 0;
  virtual int iterations() const = 0;
  // Of the last solution, relative to the right-hand side.
  virtual double residual() const = 0;
};

// The processes that run one program together, each the whole program with the same input, so that
// they make the same calls in the same order. One of them, rank 0, writes the output and the files.
class Processes {
public:
  virtual ~Processes() = default;
  virtual int rank() const = 0;
  virtual int size() const = 0;
  // Rank 0's bytes to every process.
  virtual void broadcast(void* bytes, std::size_t n) const = 0;
  // Every process's block of doubles, in rank order, to every process: process r gives
  // offsets[r+1]-offsets[r] values; all receives offsets[size()].
  virtual void gather(const double* mine, const std::vector<int>& offsets, double* all) const = 0;
  // Whether every process says yes.
  virtual bool everyone(bool yes) const = 0;
  virtual std::unique_ptr<DistributedSolver> newSolver() const = 0;
};

// The processes the running session is part of; null when it runs alone. The session's own (see
// CoreContext).
extern thread_local const Processes* processes;

// Whether the calling process writes the files and the output: alone, or rank 0.
inline bool writesFiles() { return !processes || processes->rank() == 0; }

// Rank 0's value of an int to every process (the value itself when alone).
int fromFirstProcess(int value);

}  // namespace engine
