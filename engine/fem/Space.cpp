/*
 * Numbers the degrees of freedom of an element on a grid and builds the sparsity pattern of
 * systems over one or more spaces. The numbers run in three blocks, vertex values, then edge
 * values, then triangle values, and are decoded by comparison with the two block limits.
 * systemPattern takes a shorter way through the edges when all values sit on vertices, and
 * otherwise sweeps the triangles. It needs at least one space, and all spaces on the same grid,
 * since it reads the grid of the first.
 */
#include "fem/Space.h"

#include <algorithm>

#include "fem/Grid.h"

int Space::size() const { return g_->nv * e_->perVertex + g_->ne * e_->perEdge + g_->nt * e_->perTriangle; }

// Values at in come first, then those at out, then the side's own. With one value per vertex and
// per edge and nv = 4, edge 2 from vertex 1 to vertex 3 gives 1, 3, 6.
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
    // The values of a side are evenly spaced strictly between its ends, running from in to out:
    // two of them sit at s = 1/3 and 2/3.
    const double s = double((dof - edges) % e.perEdge + 1) / (e.perEdge + 1);
    return {(1 - s) * side.in->x + s * side.out->x, (1 - s) * side.in->y + s * side.out->y};
  }
  const GridTriangle& t = g.t[(dof - inside) / e.perTriangle];
  // The element's node table lists the nodes of the three corners and three sides first, so the
  // inner ones start after 3 * (perVertex + perEdge).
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
    // A side on the boundary has a triangle on one side only; the null one is skipped.
    const GridEdge& side = g.e[(dof - edges) / e.perEdge];
    for (const GridTriangle* t : {side.left, side.right})
      if (t) f(g.number(t));
  } else {
    f((dof - inside) / e.perTriangle);
  }
}

bool onVerticesOnly(const Element& e) { return e.perEdge == 0 && e.perTriangle == 0; }

// Spaces with degrees of freedom on the vertices only couple the vertices joined by a side: the
// edges, swept in order, give each vertex its neighbours once; each list is then sorted.
SparsePattern vertexPattern(std::span<const Space> spaces, const std::vector<int>& offset, SparsePattern p) {
  const Grid& g = spaces[0].grid();
  // Every count starts at 1 to leave room for the vertex itself. A single triangle gives 3 per
  // vertex, and the running sum makes start 0, 3, 6, 9.
  std::vector<int> start(std::size_t(g.nv) + 1, 1);
  start[0] = 0;
  for (int l = 0; l < g.ne; ++l) {
    ++start[std::size_t(g.number(g.e[l].in)) + 1];
    ++start[std::size_t(g.number(g.e[l].out)) + 1];
  }
  for (int i = 0; i < g.nv; ++i) start[std::size_t(i) + 1] += start[i];
  std::vector<int> near(static_cast<std::size_t>(start.back()));
  // Write position of each list; start must stay intact for the sort and the rows.
  std::vector<int> end(start.begin(), start.end() - 1);
  for (int i = 0; i < g.nv; ++i) near[std::size_t(end[i]++)] = i;
  for (int l = 0; l < g.ne; ++l) {
    const int a = g.number(g.e[l].in), b = g.number(g.e[l].out);
    near[std::size_t(end[a]++)] = b;
    near[std::size_t(end[b]++)] = a;
  }
  for (int i = 0; i < g.nv; ++i) std::sort(near.begin() + start[i], near.begin() + start[std::size_t(i) + 1]);
  if (spaces.size() == 1 && spaces[0].element().perVertex == 1) {
    // One value per vertex: the lists are the rows.
    p.rowptr = std::move(start);
    p.col = std::move(near);
    return p;
  }
  int per = 0;
  for (const Space& s : spaces) per += s.element().perVertex;
  // This is the exact size: each vertex has per rows, and each neighbour fills per columns in each
  // of them.
  p.col.reserve(near.size() * std::size_t(per) * std::size_t(per));
  for (std::size_t q = 0; q < spaces.size(); ++q) {
    const int pq = spaces[q].element().perVertex;
    for (int i = 0; i < g.nv; ++i)
      for (int j = 0; j < pq; ++j) {
        // Columns come out ascending without another sort, because offsets grow with k, the
        // neighbours are sorted and r ascends.
        for (std::size_t k = 0; k < spaces.size(); ++k) {
          const int pk = spaces[k].element().perVertex;
          for (int at = start[i]; at < start[std::size_t(i) + 1]; ++at)
            for (int r = 0; r < pk; ++r) p.col.push_back(offset[k] + near[std::size_t(at)] * pk + r);
        }
        p.rowptr[offset[q] + i * pq + j + 1] = int(p.col.size());
      }
  }
  return p;
}

}  // namespace

std::array<int, 2> Space::placeOf(int dof) const {
  int found = -1;
  forTrianglesOf(*this, dof, [&](int t) {
    // The sweep cannot be stopped early, so later triangles are ignored and the first one met is
    // kept.
    if (found < 0) found = t;
  });
  if (found < 0) return {-1, -1};
  const LocalDofs d = dofs(found);
  return {found, int(std::find(d.begin(), d.end(), dof) - d.begin())};
}

// Entry i of the result is the degree of freedom to write at position i. Vertex and triangle
// values keep their places; edge values are reordered by the first triangle that meets their side.
std::vector<int> Space::outputOrder() const {
  const Grid& g = *g_;
  const Element& e = *e_;
  const int edges = g.nv * e.perVertex, inside = edges + g.ne * e.perEdge;
  std::vector<int> order(static_cast<std::size_t>(size()));
  for (int d = 0; d < edges; ++d) order[d] = d;
  std::vector<char> met(std::size_t(g.ne), 0);
  int n = edges;
  for (int k = 0; k < g.nt && e.perEdge > 0; ++k)
    for (int c = 0; c < 3; ++c) {
      // The side from corner c to the next, opposite the third; its values from corner c on.
      const GridEdge& side = *g.t[k].e[(c + 2) % 3];
      const int l = g.number(&side);
      if (met[l]) continue;
      met[l] = 1;
      const bool along = side.in == g.t[k].v[c];
      // A side run against its own direction has its values reversed: with two per edge, side 5
      // gives edges + 11, then edges + 10.
      for (int j = 0; j < e.perEdge; ++j) order[n++] = edges + l * e.perEdge + (along ? j : e.perEdge - 1 - j);
    }
  for (int d = inside; d < size(); ++d) order[d] = d;
  return order;
}

SparsePattern Space::pattern() const { return systemPattern(std::span<const Space>(this, 1)); }

SparsePattern systemPattern(std::span<const Space> spaces) {
  // The unknowns of space q occupy the block from offset[q] up to offset[q + 1].
  std::vector<int> offset(spaces.size() + 1, 0);
  for (std::size_t q = 0; q < spaces.size(); ++q) offset[q + 1] = offset[q] + spaces[q].size();
  SparsePattern p;
  p.n = offset.back();
  p.rowptr.assign(std::size_t(p.n) + 1, 0);
  if (std::all_of(spaces.begin(), spaces.end(), [](const Space& s) { return onVerticesOnly(s.element()); }))
    return vertexPattern(spaces, offset, std::move(p));
  // The triangles, swept in order, add their degrees of freedom to the lists of each of theirs; each
  // list is then sorted and its repeats dropped.
  const Grid& g = spaces[0].grid();
  const int n = p.n;
  int local = 0;
  for (const Space& s : spaces) local += s.element().count();
  // The room for each row is an upper bound, one slot for the diagonal plus local for each
  // triangle holding the unknown. The diagonal slot keeps a row nonempty even for an unknown in no
  // triangle.
  std::vector<int> start(std::size_t(n) + 1, 1);
  start[0] = 0;
  std::vector<LocalDofs> dofs(spaces.size());
  for (int t = 0; t < g.nt; ++t)
    for (std::size_t q = 0; q < spaces.size(); ++q)
      for (const int d : spaces[q].dofs(t)) start[std::size_t(offset[q] + d) + 1] += local;
  for (int i = 0; i < n; ++i) start[std::size_t(i) + 1] += start[i];
  std::vector<int> near(static_cast<std::size_t>(start.back()));
  std::vector<int> end(start.begin(), start.end() - 1);
  for (int i = 0; i < n; ++i) near[std::size_t(end[i]++)] = i;
  for (int t = 0; t < g.nt; ++t) {
    for (std::size_t q = 0; q < spaces.size(); ++q) dofs[q] = spaces[q].dofs(t);
    for (std::size_t q = 0; q < spaces.size(); ++q)
      for (const int d : dofs[q]) {
        // A reference, so that writing the columns advances the row's stored position for the next
        // triangle.
        int& at = end[std::size_t(offset[q] + d)];
        for (std::size_t k = 0; k < spaces.size(); ++k)
          for (const int c : dofs[k]) near[std::size_t(at++)] = offset[k] + c;
      }
  }
  std::size_t entries = 0;
  for (int i = 0; i < n; ++i) {
    const auto first = near.begin() + start[i];
    std::sort(first, near.begin() + end[i]);
    // From here end[i] marks the end of the distinct columns. For one space with 6 values per
    // triangle, 3 of them on a shared side, the unknown inside that side fills 1 + 12 slots and
    // keeps 9.
    end[i] = int(std::unique(first, near.begin() + end[i]) - near.begin());
    entries += std::size_t(end[i] - start[i]);
  }
  p.col.reserve(entries);
  for (int i = 0; i < n; ++i) {
    p.col.insert(p.col.end(), near.begin() + start[i], near.begin() + end[i]);
    p.rowptr[std::size_t(i) + 1] = int(p.col.size());
  }
  return p;
}
