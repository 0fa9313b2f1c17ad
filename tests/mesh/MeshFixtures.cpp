/*
 * Builds small triangulations with prescribed edges and measures what later steps made of them.
 * Triangulate places the points, inserts them and then attaches the edges, which the test has to
 * force itself. The counting functions scan the whole triangle array and read the sub-domain links
 * and side locks.
 */
#include "MeshFixtures.h"

#include <algorithm>
#include <set>

#include "MeshChecker.h"

using namespace zent;

std::unique_ptr<Triangles> Triangulate(const std::vector<R2>& pts, const std::vector<std::pair<int, int>>& edges,
                                       Geometry* g) {
  auto th = std::make_unique<Triangles>(int(pts.size()), g);
  SetVertices(*th, pts);
  th->InsertVertices();
  SetEdges(*th, edges);
  return th;
}

void SetEdges(Triangles& th, const std::vector<std::pair<int, int>>& edges) {
  // Earlier records are replaced. The new ones point into th.vertices, so the pairs are vertex
  // numbers in the order of the points, and the records are valid only as long as that array stays
  // in place.
  delete[] th.edges;
  th.nbe = int(edges.size());
  th.edges = new Edge[edges.size()];
  for (size_t i = 0; i < edges.size(); ++i) {
    th.edges[i].v[0] = th.vertices + edges[i].first;
    th.edges[i].v[1] = th.vertices + edges[i].second;
  }
}

int LockedSidesBetween(const Triangles& th, int a, int b) {
  int sides = 0, locked = 0;
  const Vertex *va = th.vertices + a, *vb = th.vertices + b;
  for (int it = 0; it < th.nbt; ++it) {
    const Triangle& t = th.triangles[it];
    for (int j = 0; j < 3; ++j) {
      const Vertex* p = t.v[VerticesOfTriangularEdge[j][0]];
      const Vertex* q = t.v[VerticesOfTriangularEdge[j][1]];
      // The two triangles of a side list it in opposite directions, so both orders are tried. A
      // side locked on both gives 2, on one of them 1, on neither 0.
      if ((p == va && q == vb) || (p == vb && q == va)) {
        ++sides;
        locked += t.Locked(j);
      }
    }
  }
  return sides == 2 ? locked : -1;
}

int InsideTriangles(const Triangles& th) {
  int n = 0;
  for (int it = 0; it < th.nbt; ++it) n += th.triangles[it].link != nullptr;
  return n;
}

int EulerOfDomain(const Triangles& th) {
  std::set<const Vertex*> vertices;
  std::set<std::pair<const Vertex*, const Vertex*>> sides;
  for (int it = 0; it < th.nbt; ++it) {
    const Triangle& t = th.triangles[it];
    if (!t.link) continue;
    for (int j = 0; j < 3; ++j) {
      vertices.insert(t.v[j]);
      const Vertex* p = t.v[VerticesOfTriangularEdge[j][0]];
      const Vertex* q = t.v[VerticesOfTriangularEdge[j][1]];
      // Ordering the two ends gives both directions of a shared side the same key. Two triangles
      // with a common side then count 4 - 5 + 2 = 1.
      sides.insert(std::minmax(p, q));
    }
  }
  return int(vertices.size()) - int(sides.size()) + InsideTriangles(th);
}
