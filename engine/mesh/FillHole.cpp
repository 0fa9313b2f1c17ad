#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshCheck.h"
#include "mesh/MeshGeom.h"
#include "mesh/QuadTree.h"
#include "mesh/SetOfEdges.h"
#include "mesh/SideGluing.h"

namespace zent {

namespace {

std::ostream& operator<<(std::ostream& f, const R2& p) { return f << "[" << p.x << "," << p.y << "]"; }

// Isotropic Delaunay triangulation of the n vertices ordre[0..n-1], inserted in that order, into
// the (empty) triangle array of th.
void TriangulateInOrder(Triangles& th, int32_t n) {
  Vertex** ordre = th.ordre;
  auto aligned = [&] {
    std::cerr << "FillHoleInMesh: All the vertices are aline " << n << std::endl;
    raiseMeshFatal(998);
  };
  if (n < 3) aligned();
  if (ordre[0]->i == ordre[1]->i) {
    std::cerr << " bug  2\n Bug double points in \n s0 = " << th.Number(ordre[0]) << " s1 = " << th.Number(ordre[1])
              << std::endl;
    raiseMeshFatal(5);
  }
  int32_t k = 2;
  while (k < n && det(ordre[0]->i, ordre[1]->i, ordre[k]->i) == 0) ++k;
  if (k >= n) aligned();
  std::swap(ordre[2], ordre[k]);
  th.StartWithTwoOutsideTriangles(*ordre[0], *ordre[1]);
  th.quadtree->AddVertex(*ordre[0]);
  th.quadtree->AddVertex(*ordre[1]);
  for (int32_t i = 2; i < n; ++i) {
    Vertex& s = *ordre[i];
    Icoor2 dete[3];
    Triangle* tc = th.FindTriangleContaining(s.i, dete);
    th.quadtree->AddVertex(s);
    th.SplitTriangleAt(s, *tc, dete);
    th.OptimAroundVertex(s, 1);
  }
}

}  // namespace

void Triangles::FillHoleInMesh() {
  currentMesh = this;
  if (verbosity > 2)
    std::cout << " -- FillHoleInMesh: Nb of vertices =" << nbv << " Pmin = " << pmin << " Pmax = " << pmax
              << std::endl;
  meshCheck(ordre != nullptr, MeshCheck::FillOrdre, "ordre");
  std::fill(ordre, ordre + nbvx, nullptr);
  NbSubDomains = 0;

  // Number the vertex pairs: the given edges first, then the sides of the triangles.
  // st[k]: -1 unseen, 3·triangle + side seen once, -2 - (3·triangle + side) once glued.
  SetOfEdges4 edge4(3 * nbt, nbv);
  int32_t inPlace = 0;
  for (int32_t i = 0; i < nbe; ++i)
    inPlace += edge4.addOrdered(Number(edges[i].v[0]), Number(edges[i].v[1])) == i;
  if (inPlace != nbe) {
    std::cerr << " Some Double edge in the mesh, the number is " << inPlace - nbe << std::endl;
    raiseMeshFatal(1002);
  }
  std::vector<int32_t> st = GlueSharedSides(*this, edge4);
  const int32_t nbedges = edge4.nb();

  // Sides with one triangle: on given edges they give the boundary vertices, elsewhere an error.
  int32_t lost = 0;
  for (int32_t k = 0; k < nbedges; ++k) {
    if (st[k] < 0) continue;
    if (k < nbe) {
      ordre[edge4.i(k)] = vertices + edge4.i(k);
      ordre[edge4.j(k)] = vertices + edge4.j(k);
    } else if (lost++ < 19 && verbosity > 20) {
      std::cout << " Lose boundary edges " << k << " : " << edge4.i(k) << " " << edge4.j(k) << std::endl;
    }
  }
  if (lost) {
    if (verbosity > 20) {
      std::cout << " The given edge are " << std::endl;
      for (int32_t i = 0; i < nbe; ++i)
        std::cout << " Edge " << i << " : " << Number(edges[i].v[0]) << " " << Number(edges[i].v[1]) << " "
                  << edges[i].ref << std::endl;
    }
    std::cerr << lost << " boundary edges  are not defined as edges " << std::endl;
    raiseMeshFatal(9998);
  }

  for (int32_t i = 0; i < nbv; ++i) {
    vertices[i].t = nullptr;
    vertices[i].tIndex = 0;
  }
  int32_t nbvb = 0;
  for (int32_t i = 0; i < nbv; ++i)
    if (ordre[i]) ordre[nbvb++] = ordre[i];

  // Triangulate the boundary vertices alone in a fresh array, the given triangles set aside.
  Triangle* const saved = triangles;
  const int32_t savenbt = nbt, savenbtx = nbtx;
  SubDomain* const savedSubdomains = subdomains;
  const int32_t savedNbSubDomains = NbSubDomains;
  const std::unique_ptr<Triangle[]> fresh(new Triangle[size_t(2) * std::max(nbvb, 2)]);
  auto restore = [&] {
    triangles = saved;
    nbt = savenbt;
    nbtx = savenbtx;
    delete[] subdomains;
    subdomains = savedSubdomains;
    NbSubDomains = savedNbSubDomains;
  };
  triangles = fresh.get();
  nbt = 0;
  nbtx = 2 * std::max(nbvb, 2);
  subdomains = nullptr;
  NbSubDomains = 0;
  delete quadtree;
  quadtree = nullptr;
  int32_t fillCount = 0;
  std::vector<int32_t> renu;
  try {
    quadtree = new QuadTree(this, 0);
    TriangulateInOrder(*this, nbvb);
    if (verbosity > 9)
      std::cout << " Nbtriafillhole triafillhole*" << static_cast<const void*>(triangles) << std::endl;
    int32_t failed = 0, tried = 0;
    for (int32_t i = 0; i < nbe; ++i) {
      Vertex& a = *edges[i].v[0];
      Vertex& b = *edges[i].v[1];
      if (!a.hasTriangle() || !b.hasTriangle()) continue;
      ++tried;
      SideRef e;
      failed += ForceOneEdge(a, b, e) < 0;
    }
    if (failed) {
      std::cerr << " we loss some  " << failed << " " << " edges other " << tried << std::endl;
      raiseMeshFatal(1100);
    }
    DetectSubDomains(1);

    // Glue the holes and the outside to the given triangles along the given boundary.
    for (int32_t it = 0; it < nbt; ++it) {
      Triangle& t = triangles[it];
      if (!t.link) continue;
      for (int j = 0; j < 3; ++j) {
        Triangle* n = t.adj[j];
        if (n->link) continue;
        // Covered triangles are finite: the side has two vertices.
        const int32_t k = edge4.findOrdered(Number(t.v[VerticesOfTriangularEdge[j][0]]),
                                            Number(t.v[VerticesOfTriangularEdge[j][1]]));
        meshCheck(k >= 0 && st[k] >= 0, MeshCheck::FillSide, "st[k] >=0");
        n->Glue(t.AdjSide(j), saved + st[k] / 3, st[k] % 3, LockedSide);
        st[k] = -2 - st[k];
      }
    }
    renu.assign(nbt, -1);
    for (int32_t it = 0; it < nbt; ++it)
      if (!triangles[it].link) renu[it] = savenbt + fillCount++;
    meshCheck(savenbt + fillCount <= savenbtx, MeshCheck::FillRoom, "savenbt+NbTfillHoll <= savenbtx");
    for (int32_t it = 0; it < nbt; ++it)
      if (renu[it] >= 0) saved[renu[it]] = triangles[it];
  } catch (...) {
    restore();
    throw;
  }
  restore();

  // Pointers into the fresh array now go to the copies; covered triangles of it were dropped.
  int32_t alone = 0;
  Triangle* const freshBegin = fresh.get();
  const int32_t freshCount = int32_t(renu.size());
  auto moved = [&](Triangle* p) -> Triangle* {
    if (p < freshBegin || p >= freshBegin + freshCount) return p;
    const int32_t n = renu[p - freshBegin];
    return n >= 0 ? saved + n : nullptr;
  };
  nbt = savenbt + fillCount;
  for (int32_t it = 0; it < nbt; ++it) {
    Triangle& t = triangles[it];
    if (it >= savenbt) t.link = nullptr;
    for (int j = 0; j < 3; ++j) {
      t.adj[j] = moved(t.adj[j]);
      alone += !t.adj[j];
    }
  }
  if (alone) {
    std::cerr << "Error Nb of triangles edge alone = " << alone << std::endl;
    raiseMeshFatal(9997);
  }
  // The vertex links pointed into the fresh array.
  ReMakeTriangleContainingTheVertex();
  DetectSubDomains(0);
  for (int32_t i = 0; i < nbv; ++i) quadtree->AddVertex(vertices[i]);
  SetVertexFieldOn();

  // Ends of edge chains on the geometry must be required or corner vertices.
  for (int32_t i = 0; i < nbe; ++i) {
    const Edge& e = edges[i];
    if (!e.on) continue;
    for (int j = 0; j < 2; ++j) {
      if (e.adj[j]) continue;
      const Vertex* v = e.v[j];
      const GeomAnchor* on = v->tIndex == 8 ? v->on : nullptr;
      if (on && on->OnGeomVertex() && on->onGeomVertex && on->onGeomVertex->EndsCurve()) continue;
      std::cerr << " Erreur adj et sommet requis edges [" << i << "][ " << j << "]= " << Number(v) << " : "
                << " on = " << Gh->Number(e.on) << std::endl;
      if (!on)
        std::cerr << " vertex " << Number(v) << std::endl;
      else if (on->OnGeomVertex())
        std::cerr << " vertex " << (on->onGeomVertex ? Gh->Number(on->onGeomVertex) : -1) << std::endl;
      else
        std::cerr << "Edges " << Gh->Number(on->onGeomEdge) << " = " << on->abscissa << std::endl;
    }
  }
}

}  // namespace zent
