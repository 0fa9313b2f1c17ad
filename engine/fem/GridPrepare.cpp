#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

#include "fem/Grid.h"
#include "core/clerror.h"
#include "mesh/SetOfEdges.h"
#include "core/verbosity.h"

namespace {

// resize refuses 0; an empty grid simply has empty derived arrays.
template <class T>
void sizeTo(A<T>& a, int n) {
  if (n > 0)
    a.resize(n);
  else
    a.free();
}

// An edge that prepare rebuilds, by the numbers of its ends, and its label.
struct SavedEdge {
  int in, out, where;
};

void measureBandwidth(Grid& g) {
  g.bandwidth = 0;
  for (int k = 0; k < g.nt; ++k)
    for (int i = 0; i < 3; ++i)
      g.bandwidth = std::max(g.bandwidth, std::abs(g.number(g.t[k].v[i]) - g.number(g.t[k].v[(i + 1) % 3])));
}

// Calls found(i, q, code, next) for each vertex i and each neighbour q the first time it meets it,
// walking its corners by increasing code; next tells whether q follows i in that triangle. The corner
// numbers are read once into a compact copy: the walk visits the triangles out of order.
template <class Found>
void discoverNeighbours(const Grid& g, Found&& found) {
  std::vector<int> corner(std::size_t(3) * std::size_t(g.nt));
  for (int k = 0; k < g.nt; ++k)
    for (int c = 0; c < 3; ++c) corner[std::size_t(3 * k + c)] = g.number(g.t[k].v[c]);
  std::vector<int> seen(std::size_t(g.nv), -1);
  for (int i = 0; i < g.nv; ++i)
    for (const int code : g.cornersAt(i)) {
      const int* s = corner.data() + (code - code % 3);
      for (const int step : {1, 2}) {
        const int q = s[(code % 3 + step) % 3];
        if (seen[q] == i) continue;
        seen[q] = i;
        found(i, q, code, step == 1);
      }
    }
}

// The edges about to be rebuilt, whose labels restoreEdgeLabels gives back.
A<SavedEdge> saveEdges(const Grid& g) {
  A<SavedEdge> saved;
  if (g.ne > 0) {
    saved.init(g.ne);
    for (int l = 0; l < g.ne; ++l) {
      const GridEdge& e = g.e[l];
      saved[l] = e.in && e.out ? SavedEdge{g.number(e.in), g.number(e.out), e.where} : SavedEdge{-1, -1, 0};
    }
  }
  return saved;
}

// The sides that create an edge: bit l of made[k] for the first triangle in which each side occurs,
// running from its corner l to the next.
A<unsigned char> markNewSides(const Grid& g, int& created) {
  A<unsigned char> made(g.nt, 0);
  created = 0;
  discoverNeighbours(g, [&](int, int, int code, bool next) {
    if (!next) return;
    made[code / 3] |= static_cast<unsigned char>(1 << code % 3);
    ++created;
  });
  return made;
}

// One edge per marked side, with its triangle on the left.
void createEdges(Grid& g, const A<unsigned char>& made, int created) {
  g.ne = created;
  sizeTo(g.e, g.ne);
  int n = 0;
  for (int k = 0; k < g.nt; ++k) {
    GridTriangle& s = g.t[k];
    for (int l = 0; l < 3; ++l) s.e[l] = nullptr;
    for (int l = 0; l < 3; ++l)
      if (made[k] & (1 << l)) {
        g.e[n] = GridEdge{s.v[l], s.v[(l + 1) % 3], &s, nullptr, 0, 0};
        s.e[(l + 2) % 3] = &g.e[n++];
      }
  }
}

// The other triangle of each edge, among the supports of its first end.
void findRightTriangles(Grid& g) {
  for (int l = 0; l < g.ne; ++l) {
    GridEdge& e = g.e[l];
    for (const int code : g.cornersAt(g.number(e.in))) {
      if (e.right) break;
      GridTriangle* u = &g.t[code / 3];
      if (u == e.left) continue;
      for (int c = 0; c < 3; ++c)
        if (u->v[c] == e.out) {
          e.right = u;
          u->e[(c + 2) % 3] = &e;
          break;
        }
    }
  }
}

void measureAreasAndLengths(Grid& g) {
  for (int k = 0; k < g.nt; ++k) {
    GridTriangle& s = g.t[k];
    const GridVertex &a = *s.v[0], &b = *s.v[1], &c = *s.v[2];
    s.area = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
  }
  for (int l = 0; l < g.ne; ++l) {
    const double dx = g.e[l].out->x - g.e[l].in->x, dy = g.e[l].out->y - g.e[l].in->y;
    g.e[l].length = std::sqrt(dx * dx + dy * dy);
  }
}

// Rebuilt edges take the labels of the saved edges with the same ends, the last one winning; an
// interior border also keeps its direction, which orients its normal.
void restoreEdgeLabels(Grid& g, const A<SavedEdge>& saved) {
  zent::SetOfEdges4 pairs(std::max(saved.size, 1), std::max(g.nv, 1));
  A<int> from(std::max(saved.size, 1), -1);
  for (int l = 0; l < saved.size; ++l)
    if (saved[l].in >= 0) from[pairs.addOrdered(saved[l].in, saved[l].out)] = l;
  for (int l = 0; l < g.ne; ++l) {
    GridEdge& e = g.e[l];
    const int k = saved.size ? pairs.findOrdered(g.number(e.in), g.number(e.out)) : -1;
    e.where = k >= 0 ? saved[from[k]].where : 0;
    if (e.where && e.right && saved[from[k]].in != g.number(e.in)) {
      std::swap(e.in, e.out);
      std::swap(e.left, e.right);
    }
  }
}

// Each boundary edge adds, at both ends, its normal pointing into the triangle it is seen from, of
// length 2 (not normalised).
void sumBoundaryNormals(Grid& g) {
  sizeTo(g.normal, g.nv);
  for (int i = 0; i < g.normal.size; ++i) g.normal[i] = GridNormal{};
  for (int l = 0; l < g.ne; ++l) {
    const GridEdge& e = g.e[l];
    if (!e.boundary()) continue;
    const bool along = e.left != nullptr;
    const GridVertex& a = along ? *e.in : *e.out;
    const GridVertex& b = along ? *e.out : *e.in;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double h = e.length / 2;
    if (std::fabs(h) < 1e-30 && verbosity >= 0) std::cout << " Boundary points are too close: can't get the normal. " << std::endl;
    for (const GridVertex* p : {e.in, e.out}) {
      GridNormal& n = g.normal[g.number(p)];
      n.x -= dy / h;
      n.y += dx / h;
    }
  }
}

}  // namespace

// One pass: the vertices are met in order, each list whole before the next.
VertexGraph Grid::neighbours() const {
  VertexGraph mates;
  mates.start.assign(std::size_t(nv) + 1, 0);
  mates.list.reserve(std::size_t(6) * std::size_t(nv));  // a planar mesh has fewer than 3 nv edges
  discoverNeighbours(*this, [&](int i, int q, int, bool) {
    mates.list.push_back(q);
    ++mates.start[std::size_t(i) + 1];
  });
  for (int i = 0; i < nv; ++i) mates.start[std::size_t(i) + 1] += mates.start[i];
  return mates;
}

// Counted, then filled by increasing code, so that each vertex's codes come out in order.
void Grid::linkCorners() {
  std::vector<int>& start = corners_.start;
  start.assign(std::size_t(nv) + 1, 0);
  for (int k = 0; k < nt; ++k)
    for (const GridVertex* p : t[k].v) ++start[std::size_t(number(p)) + 1];
  for (int i = 0; i < nv; ++i) start[std::size_t(i) + 1] += start[i];
  corners_.list.resize(std::size_t(3) * std::size_t(nt));
  for (int k = 0; k < nt; ++k)
    for (int c = 0; c < 3; ++c) corners_.list[std::size_t(start[number(t[k].v[c])]++)] = 3 * k + c;
  for (int i = nv; i > 0; --i) start[i] = start[i - 1];
  start[0] = 0;
}

void Grid::labelVertices() {
  vertexLabelStart_.assign(std::size_t(nv) + 1, 0);
  vertexLabel_.clear();
  // Each vertex's labelled edges, as (vertex, label) pairs sorted, then made distinct.
  std::vector<std::pair<int, int>> found;
  if (!vertexLabels)
    for (int l = 0; l < ne; ++l)
      if (e[l].where)
        for (const GridVertex* p : {e[l].in, e[l].out}) found.emplace_back(number(p), e[l].where);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::size_t f = 0;
  for (int i = 0; i < nv; ++i) {
    const std::size_t first = f;
    while (f < found.size() && found[f].first == i) vertexLabel_.push_back(found[f++].second);
    if (f == first) {
      if (v[i].where) vertexLabel_.push_back(v[i].where);
    } else if (std::none_of(found.begin() + first, found.begin() + f,
                            [&](const std::pair<int, int>& q) { return q.second == v[i].where; })) {
      v[i].where = found[first].second;  // its own label only when it is one of its edges' labels
    }
    vertexLabelStart_[std::size_t(i) + 1] = int(vertexLabel_.size());
  }
}

void Grid::prepare(int edgesGiven) {
  measureBandwidth(*this);
  linkCorners();
  const A<SavedEdge> saved = edgesGiven ? A<SavedEdge>() : saveEdges(*this);
  if (!edgesGiven) {
    int created = 0;
    const A<unsigned char> made = markNewSides(*this, created);
    createEdges(*this, made, created);
    findRightTriangles(*this);
  }
  measureAreasAndLengths(*this);
  if (!edgesGiven) restoreEdgeLabels(*this, saved);
  labelVertices();
  sumBoundaryNormals(*this);
}
