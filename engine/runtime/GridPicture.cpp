/*
 * Turns a grid into the flat arrays a picture draws: coordinates by point number, three indices
 * per triangle, two per boundary side and one label per side. The refined form takes its boundary
 * from the plain one, so the two must select the same sides in the same order.
 */
#include "runtime/GridPicture.h"

#include <utility>

#include "fem/Grid.h"
#include "fem/Quarters.h"
#include "fem/Space.h"

picture::MeshArrays gridArrays(const Grid& g) {
  picture::MeshArrays m;
  m.x.resize(g.nv);
  m.y.resize(g.nv);
  for (int i = 0; i < g.nv; ++i) {
    m.x[i] = g.v[i].x;
    m.y[i] = g.v[i].y;
  }
  m.triangles.reserve(3 * std::size_t(g.nt));
  for (int k = 0; k < g.nt; ++k)
    for (const GridVertex* p : g.t[k].v) m.triangles.push_back(g.number(p));
  // The boundary: the sides with one triangle, which runs along it in its corner order, and the
  // interior borders (labelled sides between two triangles), drawn in their own direction.
  for (int l = 0; l < g.ne; ++l) {
    const GridEdge& e = g.e[l];
    if (!e.boundary() || !e.in || !e.out) continue;
    const GridVertex* a = e.left ? e.in : e.out;
    const GridVertex* b = e.left ? e.out : e.in;
    m.boundary.push_back(g.number(a));
    m.boundary.push_back(g.number(b));
    m.boundaryLabels.push_back(e.where);
  }
  return m;
}

picture::MeshArrays quarterArrays(const Grid& g) {
  const Space s(g, Element::p2());
  picture::MeshArrays m;
  m.x.resize(s.size());
  m.y.resize(s.size());
  for (int d = 0; d < s.size(); ++d) {
    const std::array<double, 2> p = s.point(d);
    m.x[d] = p[0];
    m.y[d] = p[1];
  }
  // Four small triangles of three corners make 12 indices per grid triangle.
  m.triangles.reserve(12 * std::size_t(g.nt));
  for (int k = 0; k < g.nt; ++k) {
    const LocalDofs d = s.dofs(k);
    for (const auto& q : kQuarters)
      for (const int c : q) m.triangles.push_back(d[c]);
  }
  const picture::MeshArrays whole = gridArrays(g);
  // b counts only the sides gridArrays kept, so the skip test must match the one there: if sides 0
  // and 2 pass, they are b = 0 and b = 1.
  for (int l = 0, b = 0; l < g.ne; ++l) {
    const GridEdge& e = g.e[l];
    if (!e.boundary() || !e.in || !e.out) continue;
    // Vertex numbers serve unchanged as P2 numbers. A side from 4 to 7 with midpoint 20 gives 4,
    // 20, 20, 7, and its label twice.
    const int from = whole.boundary[2 * b], to = whole.boundary[2 * b + 1], middle = s.dofs(e)[2];
    m.boundary.insert(m.boundary.end(), {from, middle, middle, to});
    m.boundaryLabels.insert(m.boundaryLabels.end(), 2, whole.boundaryLabels[b]);
    ++b;
  }
  return m;
}

picture::Picture meshPicture(const Grid& g, std::string title) {
  picture::Picture p;
  p.title = std::move(title);
  p.layers.push_back({gridArrays(g), picture::Shading::edges, {}});
  return p;
}
