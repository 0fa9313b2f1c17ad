#include "fem/Space.h"

#include <algorithm>

#include "fem/Grid.h"

int Space::size() const { return g_->nv * e_->perVertex + g_->ne * e_->perEdge + g_->nt * e_->perTriangle; }

LocalDofs Space::dofs(const GridEdge& side) const {
  const Grid& g = *g_;
  const Element& e = *e_;
  LocalDofs d;
  for (const GridVertex* p : {side.in, side.out})
    for (int j = 0; j < e.perVertex; ++j) d.at[d.count++] = g.number(p) * e.perVertex + j;
  for (int j = 0; j < e.perEdge; ++j) d.at[d.count++] = g.nv * e.perVertex + g.number(&side) * e.perEdge + j;
  return d;
}

std::array<double, 2> Space::point(int dof) const {
  const Grid& g = *g_;
  const Element& e = *e_;
  const int edges = g.nv * e.perVertex, inside = edges + g.ne * e.perEdge;
  if (dof < edges) {
    const GridVertex& p = g.v[dof / e.perVertex];
    return {p.x, p.y};
  }
  if (dof < inside) {
    const GridEdge& side = g.e[(dof - edges) / e.perEdge];
    const double s = double((dof - edges) % e.perEdge + 1) / (e.perEdge + 1);
    return {(1 - s) * side.in->x + s * side.out->x, (1 - s) * side.in->y + s * side.out->y};
  }
  const GridTriangle& t = g.t[(dof - inside) / e.perTriangle];
  const std::array<double, 3>& l = e.nodes[3 * (e.perVertex + e.perEdge) + (dof - inside) % e.perTriangle];
  return {l[0] * t.v[0]->x + l[1] * t.v[1]->x + l[2] * t.v[2]->x,
          l[0] * t.v[0]->y + l[1] * t.v[1]->y + l[2] * t.v[2]->y};
}

namespace {

// Calls f(triangle) for every triangle holding the degree of freedom.
template <class F>
void forTrianglesOf(const Space& s, int dof, F&& f) {
  const Grid& g = s.grid();
  const Element& e = s.element();
  const int edges = g.nv * e.perVertex, inside = edges + g.ne * e.perEdge;
  if (dof < edges) {
    for (const int code : g.cornersAt(dof / e.perVertex)) f(code / 3);
  } else if (dof < inside) {
    const GridEdge& side = g.e[(dof - edges) / e.perEdge];
    for (const GridTriangle* t : {side.left, side.right})
      if (t) f(g.number(t));
  } else {
    f((dof - inside) / e.perTriangle);
  }
}

bool onVerticesOnly(const Element& e) { return e.perEdge == 0 && e.perTriangle == 0; }

// Spaces with degrees of freedom on the vertices only couple the vertices joined by a side: the
// grid's neighbour lists give the rows without visiting triangles.
SparsePattern vertexPattern(std::span<const Space> spaces, const std::vector<int>& offset, SparsePattern p) {
  const Grid& g = spaces[0].grid();
  const VertexGraph mates = g.neighbours();
  long pairs = 0, blocks = 0, per = 0;
  for (int i = 0; i < g.nv; ++i) pairs += 1 + mates.degree(i);
  for (const Space& s : spaces) per += s.element().perVertex;
  blocks = per * per;
  p.col.reserve(std::size_t(pairs * blocks));
  std::vector<int> near;
  for (std::size_t q = 0; q < spaces.size(); ++q) {
    const int pq = spaces[q].element().perVertex;
    for (int i = 0; i < g.nv; ++i) {
      near.assign(1, i);
      for (const int m : mates.of(i)) near.push_back(m);
      std::sort(near.begin(), near.end());
      for (int j = 0; j < pq; ++j) {
        for (std::size_t k = 0; k < spaces.size(); ++k) {
          const int pk = spaces[k].element().perVertex;
          for (const int c : near)
            for (int r = 0; r < pk; ++r) p.col.push_back(offset[k] + c * pk + r);
        }
        p.rowptr[offset[q] + i * pq + j + 1] = int(p.col.size());
      }
    }
  }
  return p;
}

}  // namespace

std::array<int, 2> Space::placeOf(int dof) const {
  int found = -1;
  forTrianglesOf(*this, dof, [&](int t) {
    if (found < 0) found = t;
  });
  if (found < 0) return {-1, -1};
  const LocalDofs d = dofs(found);
  return {found, int(std::find(d.begin(), d.end(), dof) - d.begin())};
}

SparsePattern Space::pattern() const { return systemPattern(std::span<const Space>(this, 1)); }

SparsePattern systemPattern(std::span<const Space> spaces) {
  std::vector<int> offset(spaces.size() + 1, 0);
  for (std::size_t q = 0; q < spaces.size(); ++q) offset[q + 1] = offset[q] + spaces[q].size();
  SparsePattern p;
  p.n = offset.back();
  p.rowptr.assign(std::size_t(p.n) + 1, 0);
  if (std::all_of(spaces.begin(), spaces.end(), [](const Space& s) { return onVerticesOnly(s.element()); }))
    return vertexPattern(spaces, offset, std::move(p));
  // Columns are marked by the row that took them, so that each is taken once.
  std::vector<int> seen(std::size_t(p.n), -1);
  for (std::size_t q = 0; q < spaces.size(); ++q)
    for (int d = 0; d < spaces[q].size(); ++d) {
      const int i = offset[q] + d;
      const std::size_t first = p.col.size();
      p.col.push_back(i);
      seen[i] = i;
      forTrianglesOf(spaces[q], d, [&](int t) {
        for (std::size_t k = 0; k < spaces.size(); ++k)
          for (const int c : spaces[k].dofs(t))
            if (seen[offset[k] + c] != i) {
              seen[offset[k] + c] = i;
              p.col.push_back(offset[k] + c);
            }
      });
      std::sort(p.col.begin() + long(first), p.col.end());
      p.rowptr[i + 1] = int(p.col.size());
    }
  return p;
}
