/*
 * Splits the vertices of a matrix graph into one part per process and derives a numbering in which
 * each part is contiguous. Rank 0 runs METIS and broadcasts first its outcome, then the parts;
 * each process then builds the same numbering from them on its own.
 */
#include "fem/VertexPartition.h"

#include <metis.h>

#include <algorithm>
#include <cstdint>

#include "core/clerror.h"

namespace {
const char* const kNoMemory = "not enough memory to partition the mesh";
const char* const kNoPartition = " The mesh could not be partitioned";
}  // namespace

VertexPartition::VertexPartition(std::vector<int> p, int parts)
    : part(std::move(p)), number(part.size()), first(std::size_t(parts) + 1, 0) {
  for (int r : part) ++first[std::size_t(r) + 1];
  // The counts sit one place up, so summing turns them into the start of each part: parts {1,0,1}
  // give first {0,1,3} and number {1,0,2}.
  for (int r = 0; r < parts; ++r) first[r + 1] += first[r];
  std::vector<int> next(first.begin(), first.end() - 1);
  for (std::size_t v = 0; v < part.size(); ++v) number[v] = next[part[v]]++;
}

std::vector<int> VertexPartition::balancedParts(const SparsePattern& graph, int parts) {
  std::vector<int> part(std::size_t(graph.n), 0);
  // Split in vertex order without METIS: 3 vertices in 4 parts get 0, 1, 2 and part 3 stays empty.
  if (parts < 2 || graph.n < parts) {
    for (int v = 0; v < graph.n; ++v) part[v] = int(std::int64_t(v) * parts / std::max(graph.n, 1));
    return part;
  }
  // METIS wants the graph without its diagonal.
  std::vector<idx_t> xadj(std::size_t(graph.n) + 1, 0), adjncy;
  adjncy.reserve(std::size_t(graph.entries() - graph.n));
  for (int i = 0; i < graph.n; ++i) {
    for (int k = graph.rowptr[i]; k < graph.rowptr[i + 1]; ++k)
      if (graph.col[k] != i) adjncy.push_back(graph.col[k]);
    xadj[i + 1] = idx_t(adjncy.size());
  }
  idx_t n = graph.n, constraints = 1, count = parts, cut = 0;
  idx_t options[METIS_NOPTIONS];
  METIS_SetDefaultOptions(options);
  const int status = METIS_PartGraphKway(&n, &constraints, xadj.data(), adjncy.data(), nullptr, nullptr, nullptr,
                                         &count, nullptr, nullptr, options, &cut, part.data());
  if (status == METIS_ERROR_MEMORY) throw ErrorMemory(Chaine(kNoMemory));
  if (status != METIS_OK) throw ErrorExec(Chaine(kNoPartition));
  return part;
}

VertexPartition VertexPartition::ofProcesses(const SparsePattern& graph, const engine::Processes& processes) {
  // Sized on every process because the parts arrive in place; graph.n must agree between
  // processes.
  std::vector<int> part(std::size_t(graph.n));
  // An error of rank 0 is every process's.
  int failure = 0;
  if (processes.rank() == 0) {
    try {
      part = balancedParts(graph, processes.size());
    } catch (const ErrorMemory&) {
      failure = 1;
    } catch (const ErrorExec&) {
      failure = 2;
    }
  }
  // Sent before the parts, so that after a failure no process waits for parts that rank 0 never
  // sends.
  processes.broadcast(&failure, sizeof failure);
  if (failure == 1) throw ErrorMemory(Chaine(kNoMemory));
  if (failure == 2) throw ErrorExec(Chaine(kNoPartition));
  processes.broadcast(part.data(), part.size() * sizeof(int));
  return VertexPartition(std::move(part), processes.size());
}
