#pragma once
#include <vector>

#include "fem/Assembly.h"
#include "fem/Space.h"
#include "fem/VertexPartition.h"

// The rows of a system that one process owns under a vertex partition, on the vertex graph: local row
// r is the vertex of number first[rank] + r, its columns the vertices of the grid. It takes the
// contributions of the triangles and edges that touch its vertices, all that its rows receive, and
// keeps beside them the transposed contributions to its columns, which tell whether the whole matrix
// is symmetric without asking the other processes.
template <int N>
class OwnedSystemRows {
public:
  using Mat = typename SystemEntry<N>::Mat;

  OwnedSystemRows(const SparsePattern& graph, const VertexPartition& partition, int rank)
      : rows(SparsePattern{}), local_(std::size_t(graph.n), -1) {
    const int first = partition.first[rank], count = partition.first[rank + 1] - first;
    SparsePattern p;
    p.n = count;
    vertex.resize(std::size_t(count));
    for (int v = 0; v < graph.n; ++v)
      if (partition.part[v] == rank) {
        local_[v] = partition.number[v] - first;
        vertex[local_[v]] = v;
      }
    p.rowptr.assign(std::size_t(count) + 1, 0);
    for (int r = 0; r < count; ++r) p.rowptr[r + 1] = p.rowptr[r] + graph.rowptr[vertex[r] + 1] - graph.rowptr[vertex[r]];
    p.col.reserve(std::size_t(p.rowptr[count]));
    for (int r = 0; r < count; ++r)
      p.col.insert(p.col.end(), graph.col.begin() + graph.rowptr[vertex[r]], graph.col.begin() + graph.rowptr[vertex[r] + 1]);
    rows = SparseMatrix<Mat>(std::move(p));
    mirror.assign(rows.values.size(), Mat{});
  }

  bool wants(const LocalDofs& dofs) const {
    for (int d : dofs)
      if (local_[d] >= 0) return true;
    return false;
  }
  void add(int i, int j, const Mat& e) {
    if (local_[i] >= 0) rows(local_[i], j) += e;
    if (local_[j] >= 0) mirror[rows.pattern.find(local_[j], i)] += transposed(e);
  }

  SparseMatrix<Mat> rows;
  std::vector<Mat> mirror;  // at (r, j): the transpose of entry (j, vertex r)
  std::vector<int> vertex;  // of each local row

private:
  static Mat transposed(const Mat& e) {
    if constexpr (N == 1) {
      return e;
    } else {
      Mat t;
      for (int q = 0; q < N; ++q)
        for (int k = 0; k < N; ++k) t.m[k * N + q] = e.m[q * N + k];
      return t;
    }
  }

  std::vector<int> local_;  // of each vertex: its local row, -1 when another process owns it
};
