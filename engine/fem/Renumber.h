#pragma once
#include <cstdint>
#include <vector>

class Grid;

// Vertex graph in compressed form: the neighbours of vertex i are list[start[i]] .. list[start[i+1]-1],
// the vertex itself included when it lies in a triangle.
struct VertexGraph {
  std::vector<int> start;
  std::vector<int> list;
  int size() const { return int(start.size()) - 1; }
  int degree(int i) const { return start[i + 1] - start[i]; }
};

// Vertices sharing a triangle of g, each listed once in the order its triangles meet it. False (and
// graph left incomplete) when the lists would exceed 10 entries per vertex.
bool GridGraph(const Grid& g, VertexGraph& graph);

// Sum over the vertices of (number - smallest number among the vertex and its neighbours + 1).
int64_t ProfileOf(const VertexGraph& graph, const std::vector<int>& number);

// Gibbs-Poole-Stockmeyer numbering, one connected component after the other: number[old] = new.
// Sorts every neighbour list by increasing degree on the way.
std::vector<int> GpsNumbering(VertexGraph& graph);
