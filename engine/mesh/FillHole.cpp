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

// The given edges are numbered first in edge4, in their order: a pair given twice is an error.
void NumberGivenEdges(Triangles& th, SetOfEdges4& edge4) {
  int32_t inPlace = 0;
  for (int32_t i = 0; i < th.nbe; ++i)
    inPlace += edge4.addOrdered(th.Number(th.edges[i].v[0]), th.Number(th.edges[i].v[1])) == i;
  if (inPlace != th.nbe) {
    std::cerr << " Some Double edge in the mesh, the number is " << inPlace - th.nbe << std::endl;
    raiseMeshFatal(1002);
  }
}

// Sides with one triangle: on given edges they give the boundary vertices (in ordre, at their own
// number), elsewhere an error.
void MarkBoundaryVertices(Triangles& th, const SetOfEdges4& edge4, const std::vector<int32_t>& st) {
  int32_t lost = 0;
  for (int32_t k = 0; k < edge4.nb(); ++k) {
    if (st[k] < 0) continue;
    if (k < th.nbe) {
      th.ordre[edge4.i(k)] = th.vertices + edge4.i(k);
      th.ordre[edge4.j(k)] = th.vertices + edge4.j(k);
    } else if (lost++ < 19 && verbosity > 20) {
      std::cout << " Lose boundary edges " << k << " : " << edge4.i(k) << " " << edge4.j(k) << std::endl;
    }
  }
  if (lost) {
    if (verbosity > 20) {
      std::cout << " The given edge are " << std::endl;
      for (int32_t i = 0; i < th.nbe; ++i)
        std::cout << " Edge " << i << " : " << th.Number(th.edges[i].v[0]) << " " << th.Number(th.edges[i].v[1])
                  << " " << th.edges[i].ref << std::endl;
    }
    std::cerr << lost << " boundary edges  are not defined as edges " << std::endl;
    raiseMeshFatal(9998);
  }
}

// Unlinks every vertex from its triangle and packs the boundary vertices at the start of ordre;
// returns their number.
int32_t GatherBoundaryVertices(Triangles& th) {
  for (int32_t i = 0; i < th.nbv; ++i) {
    th.vertices[i].t = nullptr;
    th.vertices[i].tIndex = 0;
  }
  int32_t nbvb = 0;
  for (int32_t i = 0; i < th.nbv; ++i)
    if (th.ordre[i]) th.ordre[nbvb++] = th.ordre[i];
  return nbvb;
}

// The given triangles and sub-domains set aside while th works in a fresh triangle array; they come
// back when this goes, also on an error.
struct GivenTrianglesAside {
  GivenTrianglesAside(Triangles& th, Triangle* fresh, int32_t room)
      : mesh(th), triangles(th.triangles), nbt(th.nbt), nbtx(th.nbtx), subdomains(th.subdomains),
        nbSubDomains(th.NbSubDomains) {
    th.triangles = fresh;
    th.nbt = 0;
    th.nbtx = room;
    th.subdomains = nullptr;
    th.NbSubDomains = 0;
  }
  ~GivenTrianglesAside() {
    mesh.triangles = triangles;
    mesh.nbt = nbt;
    mesh.nbtx = nbtx;
    delete[] mesh.subdomains;
    mesh.subdomains = subdomains;
    mesh.NbSubDomains = nbSubDomains;
  }
  GivenTrianglesAside(const GivenTrianglesAside&) = delete;
  GivenTrianglesAside& operator=(const GivenTrianglesAside&) = delete;

  Triangles& mesh;
  Triangle* const triangles;
  const int32_t nbt, nbtx;
  SubDomain* const subdomains;
  const int32_t nbSubDomains;
};

// Every given edge whose ends are both triangulated becomes a side.
void ForceGivenEdges(Triangles& th) {
  int32_t failed = 0, tried = 0;
  for (int32_t i = 0; i < th.nbe; ++i) {
    Vertex& a = *th.edges[i].v[0];
    Vertex& b = *th.edges[i].v[1];
    if (!a.hasTriangle() || !b.hasTriangle()) continue;
    ++tried;
    SideRef e;
    failed += th.ForceOneEdge(a, b, e) < 0;
  }
  if (failed) {
    std::cerr << " we loss some  " << failed << " " << " edges other " << tried << std::endl;
    raiseMeshFatal(1100);
  }
}

// Glues the holes and the outside to the given triangles along the given boundary.
void GlueToGivenTriangles(Triangles& th, const SetOfEdges4& edge4, std::vector<int32_t>& st, Triangle* given) {
  for (int32_t it = 0; it < th.nbt; ++it) {
    Triangle& t = th.triangles[it];
    if (!t.link) continue;
    for (int j = 0; j < 3; ++j) {
      Triangle* n = t.adj[j];
      if (n->link) continue;
      // Covered triangles are finite: the side has two vertices.
      const int32_t k = edge4.findOrdered(th.Number(t.v[VerticesOfTriangularEdge[j][0]]),
                                          th.Number(t.v[VerticesOfTriangularEdge[j][1]]));
      meshCheck(k >= 0 && st[k] >= 0, MeshCheck::FillSide, "st[k] >=0");
      n->Glue(t.AdjSide(j), given + st[k] / 3, st[k] % 3, LockedSide);
      st[k] = -2 - st[k];
    }
  }
}

// Copies the fresh triangles that fill holes after the given ones; renu[i] is the new number of
// fresh triangle i, -1 for a covered one. Returns how many were copied.
int32_t AppendFillTriangles(Triangles& th, const GivenTrianglesAside& given, std::vector<int32_t>& renu) {
  int32_t fillCount = 0;
  renu.assign(th.nbt, -1);
  for (int32_t it = 0; it < th.nbt; ++it)
    if (!th.triangles[it].link) renu[it] = given.nbt + fillCount++;
  meshCheck(given.nbt + fillCount <= given.nbtx, MeshCheck::FillRoom, "savenbt+NbTfillHoll <= savenbtx");
  for (int32_t it = 0; it < th.nbt; ++it)
    if (renu[it] >= 0) given.triangles[renu[it]] = th.triangles[it];
  return fillCount;
}

// Triangulates the nbvb boundary vertices alone in fresh, forces the given edges, glues the holes to
// the given triangles and appends them to those. Returns the number appended.
int32_t FillHoles(Triangles& th, SetOfEdges4& edge4, std::vector<int32_t>& st, int32_t nbvb, Triangle* fresh,
                  std::vector<int32_t>& renu) {
  const GivenTrianglesAside given(th, fresh, 2 * std::max(nbvb, 2));
  delete th.quadtree;
  th.quadtree = nullptr;
  th.quadtree = new QuadTree(&th, 0);
  TriangulateInOrder(th, nbvb);
  if (verbosity > 9)
    std::cout << " Nbtriafillhole triafillhole*" << static_cast<const void*>(th.triangles) << std::endl;
  ForceGivenEdges(th);
  th.DetectSubDomains(1);
  GlueToGivenTriangles(th, edge4, st, given.triangles);
  return AppendFillTriangles(th, given, renu);
}

// Pointers into the fresh array go to the copies; covered triangles of it were dropped, and a side
// left without a neighbour is an error.
void RelinkFillTriangles(Triangles& th, const Triangle* fresh, const std::vector<int32_t>& renu, int32_t givenCount) {
  int32_t alone = 0;
  const int32_t freshCount = int32_t(renu.size());
  auto moved = [&](Triangle* p) -> Triangle* {
    if (p < fresh || p >= fresh + freshCount) return p;
    const int32_t n = renu[p - fresh];
    return n >= 0 ? th.triangles + n : nullptr;
  };
  for (int32_t it = 0; it < th.nbt; ++it) {
    Triangle& t = th.triangles[it];
    if (it >= givenCount) t.link = nullptr;
    for (int j = 0; j < 3; ++j) {
      t.adj[j] = moved(t.adj[j]);
      alone += !t.adj[j];
    }
  }
  if (alone) {
    std::cerr << "Error Nb of triangles edge alone = " << alone << std::endl;
    raiseMeshFatal(9997);
  }
}

// Ends of edge chains on the geometry must be required or corner vertices: the others are reported.
void ReportLooseChainEnds(const Triangles& th) {
  for (int32_t i = 0; i < th.nbe; ++i) {
    const Edge& e = th.edges[i];
    if (!e.on) continue;
    for (int j = 0; j < 2; ++j) {
      if (e.adj[j]) continue;
      const Vertex* v = e.v[j];
      const GeomAnchor* on = v->tIndex == 8 ? v->on : nullptr;
      if (on && on->OnGeomVertex() && on->onGeomVertex && on->onGeomVertex->EndsCurve()) continue;
      std::cerr << " Erreur adj et sommet requis edges [" << i << "][ " << j << "]= " << th.Number(v) << " : "
                << " on = " << th.Gh->Number(e.on) << std::endl;
      if (!on)
        std::cerr << " vertex " << th.Number(v) << std::endl;
      else if (on->OnGeomVertex())
        std::cerr << " vertex " << (on->onGeomVertex ? th.Gh->Number(on->onGeomVertex) : -1) << std::endl;
      else
        std::cerr << "Edges " << th.Gh->Number(on->onGeomEdge) << " = " << on->abscissa << std::endl;
    }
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
  NumberGivenEdges(*this, edge4);
  std::vector<int32_t> st = GlueSharedSides(*this, edge4);
  MarkBoundaryVertices(*this, edge4, st);
  const int32_t nbvb = GatherBoundaryVertices(*this);

  const int32_t givenCount = nbt;
  const std::unique_ptr<Triangle[]> fresh(new Triangle[size_t(2) * std::max(nbvb, 2)]);
  std::vector<int32_t> renu;
  const int32_t fillCount = FillHoles(*this, edge4, st, nbvb, fresh.get(), renu);
  nbt = givenCount + fillCount;
  RelinkFillTriangles(*this, fresh.get(), renu, givenCount);
  // The vertex links pointed into the fresh array.
  ReMakeTriangleContainingTheVertex();
  DetectSubDomains(0);
  for (int32_t i = 0; i < nbv; ++i) quadtree->AddVertex(vertices[i]);
  SetVertexFieldOn();
  ReportLooseChainEnds(*this);
}

}  // namespace zent
