#pragma once
#include <vector>

#include "core/Processes.h"
#include "fem/SparseMatrix.h"

// The vertices of a grid split into parts, numbered again so that each part is a contiguous block:
// part r holds the numbers first[r] to first[r+1]-1, its vertices in their own order.
struct VertexPartition {
  // part: the part of each vertex, 0 to parts-1.
  VertexPartition(std::vector<int> part, int parts);

  // Parts of about equal size with few sides between them (METIS's k-way partition of the graph).
  static std::vector<int> balancedParts(const SparsePattern& graph, int parts);
  // One part per process, made by rank 0 for all.
  static VertexPartition ofProcesses(const SparsePattern& graph, const engine::Processes& processes);

  int parts() const { return int(first.size()) - 1; }
  int vertices() const { return int(part.size()); }

  std::vector<int> part;
  std::vector<int> number;  // of each vertex in the new numbering
  std::vector<int> first;
};
