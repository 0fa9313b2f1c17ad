#pragma once
#include <array>
#include <span>
#include <vector>

#include "fem/Element.h"
#include "fem/Grid.h"
#include "fem/SparseMatrix.h"

// Global numbers of the degrees of freedom of one triangle or one edge.
struct LocalDofs {
  std::array<int, Element::kMaxLocal> at;  // the first count are set
  int count = 0;
  int operator[](int i) const { return at[i]; }
  const int* begin() const { return at.data(); }
  const int* end() const { return at.data() + count; }
};

// An element on a grid with its degrees of freedom numbered: those of the vertices first (vertex i
// owns perVertex of them from i*perVertex), then those of the edges in the grid's edge numbering,
// running from the edge's in end to its out end, then those of the triangles. For P1 a degree of
// freedom is a vertex number, for P0 a triangle number.
class Space {
public:
  Space(const Grid& g, const Element& e) : g_(&g), e_(&e) {}

  const Grid& grid() const { return *g_; }
  const Element& element() const { return *e_; }
  int size() const;
  // In the element's local order.
  LocalDofs dofs(int triangle) const;
  // Those on the closed edge: its two ends, then its interior from in to out.
  LocalDofs dofs(const GridEdge& e) const;
  // The support point of a degree of freedom.
  std::array<double, 2> point(int dof) const;
  // A triangle holding the degree of freedom, with its local number there.
  std::array<int, 2> placeOf(int dof) const;
  // Every pair of degrees of freedom sharing a triangle, and the diagonal.
  SparsePattern pattern() const;
  // The degrees of freedom in the order files and the host give them: the vertices', then the sides'
  // in the order the triangles first meet them (triangle by triangle, each from its corner 1 to 2,
  // 2 to 3, 3 to 1, a side's own from the corner it is met from), then the triangles'. For P1 and
  // P0 their own order.
  std::vector<int> outputOrder() const;

private:
  const Grid* g_;
  const Element* e_;
};

// Inline: it is called for every triangle of every loop.
inline LocalDofs Space::dofs(int triangle) const {
  const Grid& g = *g_;
  const Element& e = *e_;
  const GridTriangle& t = g.t[triangle];
  LocalDofs d;
  for (const GridVertex* p : t.v)
    for (int j = 0; j < e.perVertex; ++j) d.at[d.count++] = g.number(p) * e.perVertex + j;
  const int edges = g.nv * e.perVertex;
  for (int i = 0; i < 3 && e.perEdge; ++i) {
    const GridEdge& side = *t.e[i];
    const bool along = side.in == t.v[(i + 1) % 3];
    for (int j = 0; j < e.perEdge; ++j)
      d.at[d.count++] = edges + g.number(&side) * e.perEdge + (along ? j : e.perEdge - 1 - j);
  }
  const int inside = edges + g.ne * e.perEdge;
  for (int j = 0; j < e.perTriangle; ++j) d.at[d.count++] = inside + triangle * e.perTriangle + j;
  return d;
}

// The pattern of a system whose unknown q lives in spaces[q] on the same grid, unknown q numbered
// after all the degrees of freedom of the unknowns before it: every pair sharing a triangle.
SparsePattern systemPattern(std::span<const Space> spaces);
