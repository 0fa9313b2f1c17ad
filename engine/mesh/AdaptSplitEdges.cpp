#include <iostream>
#include <utility>
#include <vector>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/QuadTree.h"

namespace zent {

// An interior side whose two ends lie on the boundary makes a triangle without interior vertex
// across the domain; its midpoint is inserted.
int32_t Triangles::SplitInternalEdgeWithBorderVertices() {
  std::vector<char> geometric(size_t(nbv), 0);
  for (const auto& [a, n] : {std::pair{VerticesOnGeomVertex, NbVerticesOnGeomVertex}, {VerticesOnGeomEdge, NbVerticesOnGeomEdge}})
    for (int32_t k = 0; k < n; ++k) geometric[size_t(Number(a[k].vertex))] = 1;
  auto onGeometry = [&](const Vertex* v) { return geometric[size_t(Number(v))] != 0; };
  const int32_t nbvold = nbv;
  // The sides found, as (triangle, side): few, and the mesh is read once, in the sweep that links
  // each vertex to its triangle; that is all there is to do when no side is found.
  for (int32_t i = 0; i < nbv; ++i) {
    vertices[i].t = nullptr;
    vertices[i].tIndex = 0;
  }
  std::vector<std::pair<int32_t, int>> sides;
  for (int32_t i = 0; i < nbt; ++i) {
    Triangle& t = triangles[i];
    t.LinkCorners();
    if (!t.link) continue;
    for (int j = 0; j < 3; ++j) {
      const Triangle* u = t.adj[j];
      if ((t.side[j] & (LockedSide | HiddenSide)) || !u || !u->link || Number(u) <= i) continue;
      if (onGeometry(t.v[VerticesOfTriangularEdge[j][0]]) && onGeometry(t.v[VerticesOfTriangularEdge[j][1]]))
        sides.emplace_back(i, j);
    }
  }
  const int32_t count = int32_t(sides.size());
  ReserveVertices(int64_t(nbv) + count);
  if (count > 0) {
    for (const auto& [i, j] : sides) {
      if (verbosity > 7) std::cout << " Internal edge with two vertices on boundary" << i << " " << j << " by " << std::endl;
      const Triangle& t = triangles[i];
      const Vertex& a = *t.v[VerticesOfTriangularEdge[j][0]];
      const Vertex& b = *t.v[VerticesOfTriangularEdge[j][1]];
      Vertex& v = vertices[nbv++];
      v = Vertex();
      v.r = (a.r + b.r) * 0.5;
      v.m = Interpolate(0.5, a.m, 0.5, b.m);
    }
    ReMakeTriangleContainingTheVertex();  // the arrays may have moved
  }
  MakeQuadTree();
  int32_t swaps = 0;
  for (int32_t k = nbvold; k < nbv; ++k) {
    Vertex& v = vertices[k];
    v.i = toI2(v.r);
    v.r = toR2(v.i);
    v.ref = 0;
    Icoor2 dete[3];
    Triangle* tcvi = FindTriangleContaining(v.i, dete);
    if (!tcvi->link) {
      std::cerr << " PB insert point " << k << " " << v.r.x << " " << v.r.y << " in triangle " << Number(tcvi)
                << " outside the domain; " << nbvold << " " << nbv << std::endl;
      raiseMeshFatal(1001);
    }
    quadtree->AddVertex(v);
    AssertFail(!(tcvi->det >= 0), "tcvi && tcvi->det >= 0", __FILE__, __LINE__);
    SplitTriangleAt(v, *tcvi, dete);
    swaps += OptimAroundVertex(v, 0);
  }
  if (verbosity > 3)
    std::cout << "    Nb Of New Point " << nbv << " Nb swap = " << swaps << " to  split internal edges with border vertices"
              << std::endl;
  if (verbosity > 2) std::cout << "SplitInternalEdgeWithBorderVertices: Number of splited edge " << count << std::endl;
  return count;
}

}  // namespace zent
