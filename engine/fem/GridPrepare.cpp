#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

#include "fem/Grid.h"
#include "core/clerror.h"
#include "mesh/SetOfEdges.h"

namespace {

// resize refuses 0; an empty grid simply has empty derived arrays.
template <class T>
void sizeTo(A<T>& a, int n) {
  if (n > 0)
    a.resize(n);
  else
    a.free();
}

bool hasMate(const GridVertex& p, const GridVertex* q) {
  for (int k = 0; k < p.nmate; ++k)
    if (p.mate.cc[k] == q) return true;
  return false;
}

struct SavedEdge {
  int in, out, where;
};

}  // namespace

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
  // 1. bandwidth
  bandwidth = 0;
  for (int k = 0; k < nt; ++k)
    for (int i = 0; i < 3; ++i)
      bandwidth = std::max(bandwidth, std::abs(number(t[k].v[i]) - number(t[k].v[(i + 1) % 3])));

  // 2. supports
  for (int i = 0; i < nv; ++i) v[i].nsupp = 0;
  for (int k = 0; k < nt; ++k)
    for (GridVertex* p : t[k].v) ++p->nsupp;
  for (int i = 0; i < nv; ++i) {
    v[i].supp.resize(v[i].nsupp + 1);
    v[i].nsupp = 0;
  }
  for (int k = 0; k < nt; ++k)
    for (GridVertex* p : t[k].v) p->supp[p->nsupp++] = &t[k];

  // 3. neighbour counts, exact (the labels of the ends would only bound them on manifold meshes)
  {
    A<int> seen(nv, -1);
    for (int i = 0; i < nv; ++i) {
      GridVertex& p = v[i];
      p.nmate = 0;
      seen[i] = i;
      for (int s = 0; s < p.nsupp; ++s)
        for (const GridVertex* q : p.supp[s]->v)
          if (seen[number(q)] != i) {
            seen[number(q)] = i;
            ++p.nmate;
          }
    }
  }

  // 4. edges to be rebuilt keep their labels for step 6b
  A<SavedEdge> saved;
  if (!edgesGiven && ne > 0) {
    saved.init(ne);
    for (int l = 0; l < ne; ++l)
      saved[l] = e[l].in && e[l].out ? SavedEdge{number(e[l].in), number(e[l].out), e[l].where} : SavedEdge{-1, -1, 0};
  }

  // 5. neighbours, and edges from the first triangle in which each side occurs
  for (int i = 0; i < nv; ++i) {
    v[i].mate.resize(v[i].nmate + 1);
    v[i].nmate = 0;
  }
  // The sides that create an edge are marked first (bit l of made[k]), so the array has its size.
  A<unsigned char> made(edgesGiven ? 0 : nt, 0);
  int created = 0;
  for (int k = 0; k < nt; ++k)
    for (int l = 0; l < 3; ++l) {
      GridVertex* p = t[k].v[l];
      GridVertex* q = t[k].v[(l + 1) % 3];
      GridVertex* r = t[k].v[(l + 2) % 3];
      if (!hasMate(*p, q)) {
        p->mate[p->nmate++] = q;
        if (!edgesGiven) {
          made[k] |= static_cast<unsigned char>(1 << l);
          ++created;
        }
      }
      if (!hasMate(*p, r)) p->mate[p->nmate++] = r;
    }
  if (!edgesGiven) {
    ne = created;
    sizeTo(e, ne);
    int n = 0;
    for (int k = 0; k < nt; ++k) {
      GridTriangle& s = t[k];
      for (int l = 0; l < 3; ++l) s.e[l] = nullptr;
      for (int l = 0; l < 3; ++l)
        if (made[k] & (1 << l)) {
          e[n] = GridEdge{s.v[l], s.v[(l + 1) % 3], &s, nullptr, 0, 0};
          s.e[(l + 2) % 3] = &e[n++];
        }
    }
    for (int l = 0; l < ne; ++l) {
      GridEdge& g = e[l];
      for (int s = 0; s < g.in->nsupp && !g.right; ++s) {
        GridTriangle* u = g.in->supp[s];
        if (u == g.left) continue;
        for (int c = 0; c < 3; ++c)
          if (u->v[c] == g.out) {
            g.right = u;
            u->e[(c + 2) % 3] = &g;
            break;
          }
      }
    }
  }

  // 6. areas and lengths
  for (int k = 0; k < nt; ++k) {
    GridTriangle& s = t[k];
    const GridVertex &a = *s.v[0], &b = *s.v[1], &c = *s.v[2];
    s.area = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
  }
  for (int l = 0; l < ne; ++l) {
    const double dx = e[l].out->x - e[l].in->x, dy = e[l].out->y - e[l].in->y;
    e[l].length = std::sqrt(dx * dx + dy * dy);
  }

  // 6b. labels of rebuilt edges: those of the saved edges with the same ends, the last one winning; an
  // interior border also keeps its direction, which orients its normal
  if (!edgesGiven) {
    zent::SetOfEdges4 pairs(std::max(saved.size, 1), std::max(nv, 1));
    A<int> from(std::max(saved.size, 1), -1);
    for (int l = 0; l < saved.size; ++l)
      if (saved[l].in >= 0) from[pairs.addOrdered(saved[l].in, saved[l].out)] = l;
    for (int l = 0; l < ne; ++l) {
      GridEdge& g = e[l];
      const int k = saved.size ? pairs.findOrdered(number(g.in), number(g.out)) : -1;
      g.where = k >= 0 ? saved[from[k]].where : 0;
      if (g.where && g.right && saved[from[k]].in != number(g.in)) {
        std::swap(g.in, g.out);
        std::swap(g.left, g.right);
      }
    }
  }
  labelVertices();

  // 7. boundary normals: each boundary edge adds, at both ends, its normal pointing into the
  // triangle it is seen from, of length 2 (not normalised)
  sizeTo(normal, nv);
  for (int i = 0; i < normal.size; ++i) normal[i] = GridNormal{};
  for (int l = 0; l < ne; ++l) {
    const GridEdge& g = e[l];
    if (!g.boundary()) continue;
    const bool along = g.left != nullptr;
    const GridVertex& a = along ? *g.in : *g.out;
    const GridVertex& b = along ? *g.out : *g.in;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double h = g.length / 2;
    if (std::fabs(h) < 1e-30) std::cout << " Boundary points are too close: can't get the normal. " << std::endl;
    for (const GridVertex* p : {g.in, g.out}) {
      GridNormal& n = normal[number(p)];
      n.x -= dy / h;
      n.y += dx / h;
    }
  }

  // 8. gradients of the P1 basis functions
  sizeTo(dphidx, nt);
  sizeTo(dphidy, nt);
  for (int k = 0; k < nt; ++k) {
    const GridTriangle& s = t[k];
    for (int j = 0; j < 3; ++j) {
      const GridVertex& a = *s.v[(j + 1) % 3];
      const GridVertex& b = *s.v[(j + 2) % 3];
      dphidx[k][j] = (a.y - b.y) / (2 * s.area);
      dphidy[k][j] = (b.x - a.x) / (2 * s.area);
    }
  }
}
