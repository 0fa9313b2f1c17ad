#pragma once
#include <span>
#include <vector>

// Lists per vertex in compressed form: the list of vertex i is list[start[i]] .. list[start[i+1]-1].
struct VertexGraph {
  std::vector<int> start;
  std::vector<int> list;
  int size() const { return int(start.size()) - 1; }
  int degree(int i) const { return start[i + 1] - start[i]; }
  std::span<const int> of(int i) const { return {list.data() + start[i], list.data() + start[i + 1]}; }
};
