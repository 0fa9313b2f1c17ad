#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "fem/Grid.h"
#include "fem/Space.h"
#include "fem/SparseMatrix.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "fem/GridFromMesh.h"

// The P1 space of g and its matrix pattern.
inline Space P1Space(const Grid& g) { return Space(g, Element::p1()); }
inline SparsePattern P1Pattern(const Grid& g) { return P1Space(g).pattern(); }

// Grid from positions, labels and corner triples, edges not yet made (prepare(0) makes them).
inline std::unique_ptr<Grid> MakeGrid(const std::vector<std::pair<float, float>>& xy, const std::vector<int>& where,
                                      const std::vector<std::array<int, 3>>& corners) {
  auto g = std::make_unique<Grid>();
  g->nv = int(xy.size());
  g->nt = int(corners.size());
  g->v = A<GridVertex>(g->nv);
  g->t = A<GridTriangle>(g->nt);
  for (int i = 0; i < g->nv; ++i) {
    g->v[i].x = xy[i].first;
    g->v[i].y = xy[i].second;
    g->v[i].where = where[i];
  }
  for (int k = 0; k < g->nt; ++k)
    for (int c = 0; c < 3; ++c) g->t[k].v[c] = &g->v[corners[k][c]];
  return g;
}

// Label of a hull side from its two ends.
using SideLabel = std::function<int(const zent::R2&, const zent::R2&)>;

// Delaunay triangulation of pts by the kernel's insertion, its convex hull taken as the domain
// (one sub-domain), every hull side an Edge labelled by label and every hull vertex carrying the
// label of a side through it. A point outside keep(centroid) leaves its triangle out of the domain.
inline zent::Triangles* KernelMesh(const std::vector<zent::R2>& pts, const SideLabel& label,
                                   const std::function<bool(const zent::R2&)>& keep = nullptr) {
  using namespace zent;
  auto* th = new Triangles(int(pts.size()));
  th->nbv = int(pts.size());
  for (int i = 0; i < th->nbv; ++i) th->vertices[i].r = pts[i];
  th->InsertVertices();
  std::vector<Triangle*> inside;
  std::vector<std::pair<Vertex*, Vertex*>> sides;
  for (int k = 0; k < th->nbt; ++k) {
    Triangle& t = th->triangles[k];
    t.link = nullptr;
    if (const int c = t.NullCorner(); c >= 0) {
      sides.emplace_back(t.v[VerticesOfTriangularEdge[c][1]], t.v[VerticesOfTriangularEdge[c][0]]);
      continue;
    }
    if (!keep || keep((t.v[0]->r + t.v[1]->r + t.v[2]->r) / 3)) inside.push_back(&t);
  }
  for (std::size_t k = 0; k < inside.size(); ++k) inside[k]->link = inside[(k + 1) % inside.size()];
  th->NbOutT = th->nbt - int(inside.size());
  th->NbSubDomains = 1;
  th->subdomains = new SubDomain[1];
  th->subdomains[0].head = inside.front();
  th->subdomains[0].ref = 1;
  th->nbe = int(sides.size());
  th->edges = new Edge[th->nbe];
  for (int i = 0; i < th->nbe; ++i) {
    Edge& e = th->edges[i];
    e.v[0] = sides[i].first;
    e.v[1] = sides[i].second;
    e.ref = label(e.v[0]->r, e.v[1]->r);
    e.v[0]->ref = e.v[1]->ref = e.ref;
  }
  return th;
}

inline zent::Triangles* KernelMesh(const std::vector<zent::R2>& pts) {
  return KernelMesh(pts, [](const zent::R2&, const zent::R2&) { return 1; });
}

// Grid converted from th, holding th and one count on its geometry as the mesh statements leave it.
inline std::unique_ptr<Grid> GridOf(zent::Triangles* th) {
  auto g = std::make_unique<Grid>();
  zent::ConvertToGrid(*g, *th);
  ++th->Gh->NbRef;
  return g;
}

inline std::vector<zent::R2> RandomPoints(int n, unsigned seed, double w = 1, double h = 1) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<zent::R2> p(n);
  for (zent::R2& q : p) q = zent::R2(w * u(gen), h * u(gen));
  return p;
}

inline std::vector<zent::R2> LatticePoints(int k) {
  std::vector<zent::R2> p;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) p.emplace_back(i, j);
  return p;
}

// The invariants every prepared grid keeps, checked against brute force.
inline void ExpectPrepared(const Grid& g) {
  std::vector<std::set<int>> supp(g.nv), mate(g.nv);
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    EXPECT_GT(t.area, 0) << "triangle " << k;
    for (int i = 0; i < 3; ++i) {
      const int a = g.number(t.v[i]), b = g.number(t.v[(i + 1) % 3]);
      supp[a].insert(k);
      mate[a].insert(b);
      mate[b].insert(a);
      const GridEdge* e = t.e[(i + 2) % 3];
      ASSERT_NE(e, nullptr) << "triangle " << k << " side " << (i + 2) % 3;
      EXPECT_TRUE((e->in == t.v[i] && e->out == t.v[(i + 1) % 3] && e->left == &t) ||
                  (e->out == t.v[i] && e->in == t.v[(i + 1) % 3] && e->right == &t))
          << "triangle " << k << " side " << (i + 2) % 3;
    }
  }
  std::set<std::pair<int, int>> pairs;
  for (int l = 0; l < g.ne; ++l) {
    const GridEdge& e = g.e[l];
    EXPECT_TRUE(e.left || e.right) << "edge " << l;
    EXPECT_TRUE(pairs.insert(std::minmax(g.number(e.in), g.number(e.out))).second) << "edge " << l << " twice";
  }
  const VertexGraph mates = g.neighbours();
  for (int i = 0; i < g.nv; ++i) {
    const std::span<const int> corners = g.cornersAt(i);
    ASSERT_EQ(corners.size(), supp[i].size()) << "vertex " << i;
    for (std::size_t s = 0; s < corners.size(); ++s) {
      EXPECT_TRUE(supp[i].count(corners[s] / 3)) << "vertex " << i;
      EXPECT_EQ(g.number(g.t[corners[s] / 3].v[corners[s] % 3]), i) << "vertex " << i;
      if (s) {
        EXPECT_LT(corners[s - 1], corners[s]) << "vertex " << i;
      }
    }
    ASSERT_EQ(mates.degree(i), int(mate[i].size())) << "vertex " << i;
    const std::set<int> listed(mates.of(i).begin(), mates.of(i).end());
    EXPECT_EQ(listed, mate[i]) << "vertex " << i;
  }
  // The matrix graph: each row holds its vertex and its neighbours, in ascending order.
  const SparsePattern graph = P1Pattern(g);
  ASSERT_EQ(graph.n, g.nv);
  for (int i = 0; i < g.nv; ++i) {
    std::set<int> row(mate[i]);
    row.insert(i);
    EXPECT_EQ(std::vector<int>(graph.col.begin() + graph.rowptr[i], graph.col.begin() + graph.rowptr[i + 1]),
              std::vector<int>(row.begin(), row.end()))
        << "row " << i;
  }
}

// Sum over the vertices of (number - lowest neighbour number + 1), read from a prepared grid.
inline long long LowerProfile(const Grid& g) {
  long long s = 0;
  const VertexGraph mates = g.neighbours();
  for (int i = 0; i < g.nv; ++i) {
    int low = i;
    for (const int k : mates.of(i)) low = std::min(low, k);
    s += i - low + 1;
  }
  return s;
}
