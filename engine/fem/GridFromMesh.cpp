/*
 * Turns a generator mesh into a grid with the same vertex and triangle numbers. The mesh is first
 * renumbered so that the triangles of the domain lead; the edges are then numbered, directed and
 * tied to their triangles, and the corners and regions are filled in. Checks on the links come
 * before the grid receives its mesh pointers.
 */
#include "fem/GridFromMesh.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "fem/Grid.h"
#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "mesh/SetOfEdges.h"

namespace zent {

namespace {

// The default argument is evaluated at the call, so the line reported is that of the failed check.
void bridgeCheck(bool ok, const char* expression, int line = __builtin_LINE()) {
  if (!ok) [[unlikely]]
    raiseAssert(expression, "ZentVelmora", line);
}

bool hasEdge(const GridTriangle& t, const GridEdge* e) { return t.e[0] == e || t.e[1] == e || t.e[2] == e; }
bool hasCorner(const GridTriangle& t, const GridVertex* p) { return t.v[0] == p || t.v[1] == p || t.v[2] == p; }

}  // namespace

void ConvertToGrid(Grid& grid, Triangles& Th) {
  Th.RenumberTrianglesBySubDomain();
  const int nv = Th.nbv, nt = Th.nt;
  grid.nv = nv;
  grid.nt = nt;
  grid.v = A<GridVertex>(nv);
  grid.t = A<GridTriangle>(nt);

  auto side = [&](int k, int i, int end) { return Th.Number(Th.triangles[k].v[VerticesOfTriangularEdge[i][end]]); };
  // Edges numbered in order of first appearance: Th's Edges, then the sides of the triangles in
  // order. A side met before is the side of the adjacent triangle, if that one came earlier.
  SetOfEdges4 given(std::max(Th.nbe, 1), std::max(Th.nbe, 1));
  for (int i = 0; i < Th.nbe; ++i) given.addOrdered(Th.Number(Th.edges[i].v[0]), Th.Number(Th.edges[i].v[1]));
  std::vector<int> sideEdge(std::size_t(3) * std::size_t(nt));
  int ne = given.nb();
  for (int k = 0; k < nt; ++k) {
    const Triangle& t = Th.triangles[k];
    for (int i = 0; i < 3; ++i) {
      const int j = t.adj[i] ? Th.Number(t.adj[i]) : -1;
      // A neighbour outside the domain has j >= nt, hence not below k, so sideEdge is never read
      // past its end. Sides found neither way get the next number: after 4 given edges, the first
      // is 4.
      int u = 0 <= j && j < k ? sideEdge[std::size_t(3 * j + t.AdjSide(i))]
                              : given.findOrdered(side(k, i, 0), side(k, i, 1));
      if (u < 0) u = ne++;
      sideEdge[std::size_t(3 * k + i)] = u;
    }
  }
  grid.ne = ne;
  if (verbosity > 1)
    std::printf("\t\t ne = %d nv + nt - ne = %d == Nb of hole \n", ne, nv + nt - ne);

  grid.e = A<GridEdge>(ne);
  for (int i = 0; i < Th.nbe; ++i) {
    const Edge& b = Th.edges[i];
    grid.e[given.findOrdered(Th.Number(b.v[0]), Th.Number(b.v[1]))].where = b.ref;
  }
  for (int k = 0; k < nt; ++k)
    for (int i = 0; i < 3; ++i) {
      const int a = side(k, i, 0), b = side(k, i, 1);
      const int u = sideEdge[std::size_t(3 * k + i)];
      GridEdge& e = grid.e[u];
      // A mesh Edge keeps its direction, which orients the normal of an interior border.
      const int first = u < Th.nbe ? Th.Number(Th.edges[u].v[0]) : -1;
      // Both triangles of a side must arrive at the same start. For a side 3-7 that is no mesh
      // Edge it is 3: the triangle running 3 to 7 becomes left, the one running 7 to 3 right. Two
      // running the same way fail the check.
      const int from = first == a || first == b ? first : std::min(a, b);
      e.in = &grid.v[from];
      e.out = &grid.v[from == a ? b : a];
      grid.t[k].e[i] = &e;
      if (a == from) {
        bridgeCheck(!e.left, "!e[k].left");
        e.left = &grid.t[k];
      } else {
        bridgeCheck(!e.right, "!e[k].right");
        e.right = &grid.t[k];
      }
    }

  for (int i = 0; i < nv; ++i) {
    const Vertex& s = Th.vertices[i];
    grid.v[i].x = s.r.x;
    grid.v[i].y = s.r.y;
    grid.v[i].where = s.ref;
  }

  std::unique_ptr<int32_t[]> subDomain(new int32_t[Th.nbt > 0 ? Th.nbt : 1]);
  Th.SubDomainOfTriangles(subDomain.get());
  int k = 0;
  for (int i = 0; i < Th.nbt; ++i) {
    if (subDomain[i] < 0) continue;
    // Domain triangles must be contiguous from 0: sub-domains 0, 1, -1 pass, while 0, -1, 1 fail
    // at i = 2, where k is still 1.
    bridgeCheck(k == i, "k == i");
    bridgeCheck(k < nt, "nt == k");
    GridTriangle& t = grid.t[k++];
    for (int c = 0; c < 3; ++c) t.v[c] = &grid.v[Th.Number(Th.triangles[i].v[c])];
    t.where = subDomain[i];
  }
  bridgeCheck(nt == k, "nt == k");
  Th.ReMakeTriangleContainingTheVertex();

  for (int l = 0; l < ne; ++l) {
    const GridEdge& e = grid.e[l];
    // A mesh Edge that is a side of no domain triangle is caught here.
    bridgeCheck(e.left || e.right, "e[l].left || e[l].right");
    for (const GridTriangle* t : {e.left, e.right})
      if (t) {
        bridgeCheck(hasEdge(*t, &e), "(t->e[0] == &e[l]) || (t->e[1] == &e[l]) || (t->e[2] == &e[l])");
        bridgeCheck(hasCorner(*t, e.in) && hasCorner(*t, e.out),
                    "(t->v[0] == e[l].in || t->v[1] == e[l].in || t->v[2] == e[l].in) && "
                    "(t->v[0] == e[l].out || t->v[1] == e[l].out || t->v[2] == e[l].out)");
      }
  }

  // The grid's destructor releases both pointers, so the counts must be in place before it can
  // run. Set last, they are not yet in the grid while the checks above run.
  grid.Th = &Th;
  grid.Gh = Th.Gh;
  if (verbosity >= 0) std::printf(" th2t %d %d\n", Th.NbRef, Th.Gh ? Th.Gh->NbRef : 0);
}

}  // namespace zent
