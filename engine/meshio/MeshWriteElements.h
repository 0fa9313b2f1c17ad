#pragma once
#include <cstdint>
#include <vector>

namespace zent {

class Triangles;
struct Vertex;

// The elements of the triangles inside the domain, in triangle order: a triangle without hidden side,
// or a quadrilateral made of a triangle and its neighbour across its hidden side (side 2 tested
// first, then 1, then 0), listed at the earlier of the two.
struct MeshElement {
  int32_t first;   // triangle number
  int32_t second;  // the other half of a quadrilateral, -1 for a triangle
  const Vertex* v[4];
  int npo;  // 3 or 4
};

struct MeshElements {
  // Sub-domain index of every triangle (-1 outside), and the number of triangles inside.
  std::vector<int32_t> subdomain;
  int32_t inside = 0;
  std::vector<MeshElement> elements;
  int32_t triangles = 0, quadrilaterals = 0;
  // Raises an error when a hidden side does not pair two inside triangles or the pairs do not
  // number NbOfQuad.
  explicit MeshElements(const Triangles& th);
};

}  // namespace zent
