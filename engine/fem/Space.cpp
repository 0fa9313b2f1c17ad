#include "fem/Space.h"

#include <algorithm>

#include "fem/Grid.h"

int Space::size() const { return g_->nv * e_->perVertex + g_->ne * e_->perEdge + g_->nt * e_->perTriangle; }

LocalDofs Space::dofs(int triangle) const {
  const Grid& g = *g_;
  const Element& e = *e_;
  const GridTriangle& t = g.t[triangle];
  LocalDofs d;
  for (const GridVertex* p : t.v)
    for (int j = 0; j < e.perVertex; ++j) d.at[d.count++] = g.number(p) * e.perVertex + j;
  const int edges = g.nv * e.perVertex;
  for (int i = 0; i < 3; ++i) {
    const GridEdge& side = *t.e[i];
    const bool along = side.in == t.v[(i + 1) % 3];
    for (int j = 0; j < e.perEdge; ++j)
      d.at[d.count++] = edges + g.number(&side) * e.perEdge + (along ? j : e.perEdge - 1 - j);
  }
  const int inside = edges + g.ne * e.perEdge;
  for (int j = 0; j < e.perTriangle; ++j) d.at[d.count++] = inside + triangle * e.perTriangle + j;
  return d;
}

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
    const GridVertex& p = g.v[dof / e.perVertex];
    for (int k = 0; k < p.nsupp; ++k) f(g.number(p.supp[k]));
  } else if (dof < inside) {
    const GridEdge& side = g.e[(dof - edges) / e.perEdge];
    for (const GridTriangle* t : {side.left, side.right})
      if (t) f(g.number(t));
  } else {
    f((dof - inside) / e.perTriangle);
  }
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

std::vector<int> Space::outputOrder() const {
  const Grid& g = *g_;
  const Element& e = *e_;
  const int edges = g.nv * e.perVertex, inside = edges + g.ne * e.perEdge;
  std::vector<int> order(static_cast<std::size_t>(size()));
  for (int d = 0; d < edges; ++d) order[d] = d;
  std::vector<char> met(std::size_t(g.ne), 0);
  int n = edges;
  for (int k = 0; k < g.nt && e.perEdge > 0; ++k)
    for (const int side : {2, 0, 1}) {
      const int l = g.number(g.t[k].e[side]);
      if (met[l]) continue;
      met[l] = 1;
      for (int j = 0; j < e.perEdge; ++j) order[n++] = edges + l * e.perEdge + j;
    }
  for (int d = inside; d < size(); ++d) order[d] = d;
  return order;
}

SparsePattern Space::pattern() const { return systemPattern(std::span<const Space>(this, 1)); }

SparsePattern systemPattern(std::span<const Space> spaces) {
  std::vector<int> offset(spaces.size() + 1, 0);
  for (std::size_t q = 0; q < spaces.size(); ++q) offset[q + 1] = offset[q] + spaces[q].size();
  SparsePattern p;
  p.n = offset.back();
  p.rowptr.assign(std::size_t(p.n) + 1, 0);
  std::vector<int> seen(std::size_t(p.n), -1);
  std::vector<int> row;
  for (std::size_t q = 0; q < spaces.size(); ++q)
    for (int d = 0; d < spaces[q].size(); ++d) {
      const int i = offset[q] + d;
      row.assign(1, i);
      seen[i] = i;
      forTrianglesOf(spaces[q], d, [&](int t) {
        for (std::size_t k = 0; k < spaces.size(); ++k)
          for (const int c : spaces[k].dofs(t))
            if (seen[offset[k] + c] != i) {
              seen[offset[k] + c] = i;
              row.push_back(offset[k] + c);
            }
      });
      std::sort(row.begin(), row.end());
      p.col.insert(p.col.end(), row.begin(), row.end());
      p.rowptr[i + 1] = int(p.col.size());
    }
  return p;
}
