/*
 * Keeps the storage of a triangle mesh: allocates, copies, frees, renumbers and checks arrays that
 * refer to one another by raw pointers. When an array is copied or reordered, pointers into it are
 * translated through their index, so the links survive. The mesh owns its arrays, while the
 * geometry Gh and the background BTh are shared and counted in NbRef. A vertex has one slot for
 * its triangle or its geometric anchor; ReMakeTriangleContainingTheVertex and SetVertexFieldOn
 * switch its use. toI2 relies on the box and scale, which SetInCoor computes and a copy takes
 * over.
 */
#include "mesh/Mesh2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <vector>

#include "core/clerror.h"
#include "mesh/GeneratorContext.h"
#include "mesh/MeshCheck.h"
#include "mesh/MeshGeom.h"
#include "mesh/QuadTree.h"
#include "mesh/Rebase.h"

namespace zent {

namespace {

// Applies the permutation renu (item j goes to renu[j]) in place by following its cycles.
template <class T>
void PermuteInPlace(T* a, std::vector<int32_t>& renu) {
  // renu must be a permutation of 0..n-1 and is used up: every entry ends complemented. With renu
  // = {2, 0, 1}, item 0 goes to slot 2, the item found there to slot 1, and the item found there
  // to slot 0, which closes the cycle.
  const int32_t n = int32_t(renu.size());
  for (int32_t i = 0; i < n; ++i) {
    if (renu[i] < 0) continue;
    T carry = a[i];
    int32_t j = i;
    for (;;) {
      const int32_t k = renu[j];
      // The complement is negative even for k = 0 (~0 is -1), so the outer loop can tell a slot
      // already handled.
      renu[j] = ~k;  // done
      if (k == i) {
        a[i] = carry;
        break;
      }
      std::swap(carry, a[k]);
      j = k;
    }
  }
}

}  // namespace

// NbRef counts the holders beyond the first, as Release deletes at 0. A given g therefore gets one
// more, while a new Geometry stays at 0 and goes away with this mesh.
Triangles::Triangles(int32_t nbvxx, Geometry* g, const char* nm) : Gh(g ? g : new Geometry), BTh(this) {
  if (g) ++g->NbRef;
  try {
    PreInit(nbvxx, nm);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the arrays made so far and the
    // hold on Gh are given back here.
    releaseAll();
    Release(Gh);
    throw;
  }
}

void Triangles::RefuseCoordinate() {
  throw ErrorExec(Chaine(" The mesh generator met a point that is not finite or far outside the domain"));
}

// Overwrites the array pointers without freeing them, so it suits only a new mesh or one whose
// arrays were just released. The capacity test comes before any field is changed.
void Triangles::PreInit(int32_t nbvxx, const char* nm) {
  if (nbvxx > maxVertices)
    throw ErrorMemory(Chaine(" Too many vertices for the mesh generator: ") + Chaine(std::to_string(nbvxx).c_str()) +
                      Chaine(" > ") + Chaine(std::to_string(maxVertices).c_str()));
  onDisk = 0;
  NbRef = 0;
  userLimit = 0;
  random.Reseed(RandomSource::kDefaultSeed);
  nbvx = nbvxx;
  // A full triangulation, outside triangles with a null corner included, has 2n-2 triangles on n
  // vertices: 3 vertices give 4, one inside and one beyond each side.
  nbtx = nbvxx > 0 ? 2 * nbvxx - 2 : 0;
  nt = nbv = nbt = nbInitVertices = nbe = NbOfQuad = NbSubDomains = NbOutT = 0;
  NbVerticesOnGeomVertex = NbVerticesOnGeomEdge = NbVertexOnBThVertex = NbVertexOnBThEdge = 0;
  name = nm ? nm : "";
  identity.clear();
  vertices = nullptr;
  VerticesOnGeomVertex = VerticesOnGeomEdge = nullptr;
  VertexOnBThVertex = nullptr;
  VertexOnBThEdge = nullptr;
  pmin = pmax = R2();
  coefIcoor = 0;
  triangles = nullptr;
  edges = nullptr;
  quadtree = nullptr;
  ordre = nullptr;
  subdomains = nullptr;
  if (nbvx > 0) {
    vertices = new Vertex[nbvx];
    ordre = new Vertex*[nbvx]();
    triangles = new Triangle[nbtx];
  }
  // An unnamed mesh of capacity 0, as the destructor asks for, gets no identity and does not
  // advance builtMeshes.
  if (nbvx > 0 || nm) {
    if (BTh && BTh != this && !BTh->name.empty()) identity += "B=" + BTh->name + ", ";
    if (Gh && !Gh->name.empty()) identity += "G=" + Gh->name;
    char date[80];
    std::snprintf(date, sizeof date, ";%d", ++builtMeshes);
    identity += date;
    const std::time_t now = std::time(nullptr);
    std::tm local{};  // localtime's own buffer is shared by every thread
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, ", Date: %y/%m/%d %H:%M %Ss", &local);
    identity += date;
  }
  if (verbosity >= 99)
    std::printf("Triangles::PreInit() %d %d %p %p %p\n", nbvx, nbtx, static_cast<void*>(vertices),
                static_cast<void*>(ordre), static_cast<void*>(triangles));
}

// Deep copy in which each pointer into an array of tho becomes a pointer to the same index here.
// The quadtree and the contents of ordre are not copied, and random starts again from the default
// seed. A given gh2 must number its vertices and edges as tho.Gh does, since anchors and edges are
// carried over by number.
Triangles::Triangles(const Triangles& tho, Geometry* gh2, Triangles* b, int32_t nbvxx)
    : Gh(gh2 ? gh2 : tho.Gh), BTh(b ? b : this) {
  ++Gh->NbRef;
  // A mesh that is its own background does not count itself as a holder.
  if (BTh != this) ++BTh->NbRef;
  int32_t cap = std::max(tho.nbv, nbvxx);
  // PreInit makes 2*cap-2 triangles, so cap must be at least (nbt+2)/2 rounded up: nbt = 7 gives
  // 5, which has room for 8.
  cap = std::max(cap, (tho.nbt + 3) / 2);  // room for every triangle of tho
  PreInit(cap);
  nt = tho.nt;
  nbv = tho.nbv;
  nbt = tho.nbt;
  nbInitVertices = tho.nbInitVertices;
  nbe = tho.nbe;
  NbSubDomains = tho.NbSubDomains;
  NbOutT = tho.NbOutT;
  NbOfQuad = tho.NbOfQuad;
  pmin = tho.pmin;
  pmax = tho.pmax;
  coefIcoor = tho.coefIcoor;
  const Geometry& G0 = *tho.Gh;
  auto vtx = [&](Vertex* p) { return Rebase(p, tho.vertices, tho.nbv, vertices); };
  auto tri = [&](Triangle* p) { return Rebase(p, tho.triangles, tho.nbt, triangles); };
  auto edg = [&](Edge* p) { return Rebase(p, tho.edges, tho.nbe, edges); };
  // The sign of the abscissa says which union member is live, so it decides whether the number is
  // looked up among geometric vertices or edges.
  auto anchor = [&](GeomAnchor& c, const GeomAnchor& o) {
    c.abscissa = o.abscissa;
    c.vertex = vtx(o.vertex);
    if (o.OnGeomVertex())
      c.onGeomVertex = o.onGeomVertex ? Gh->vertices + G0.Number(o.onGeomVertex) : nullptr;
    else
      c.onGeomEdge = o.onGeomEdge ? Gh->edges + G0.Number(o.onGeomEdge) : nullptr;
  };

  NbVerticesOnGeomVertex = tho.NbVerticesOnGeomVertex;
  NbVerticesOnGeomEdge = tho.NbVerticesOnGeomEdge;
  if (NbVerticesOnGeomVertex) VerticesOnGeomVertex = new GeomAnchor[NbVerticesOnGeomVertex];
  if (NbVerticesOnGeomEdge) VerticesOnGeomEdge = new GeomAnchor[NbVerticesOnGeomEdge];
  for (int32_t i = 0; i < NbVerticesOnGeomVertex; ++i) anchor(VerticesOnGeomVertex[i], tho.VerticesOnGeomVertex[i]);
  for (int32_t i = 0; i < NbVerticesOnGeomEdge; ++i) anchor(VerticesOnGeomEdge[i], tho.VerticesOnGeomEdge[i]);

  for (int32_t i = 0; i < nbv; ++i) {
    Vertex& v = vertices[i] = tho.vertices[i];
    // A tIndex of 0 to 2 means that the slot holds a triangle; with another value a non-null slot
    // is taken as an anchor.
    if (v.tIndex >= 0 && v.tIndex < 3)
      v.t = tri(v.t);
    else if (v.on) {
      // The anchor may lie in either table: if rebasing against the first leaves the pointer
      // unchanged, the second is tried.
      GeomAnchor* a = Rebase(v.on, tho.VerticesOnGeomVertex, NbVerticesOnGeomVertex, VerticesOnGeomVertex);
      v.on = a != v.on ? a : Rebase(v.on, tho.VerticesOnGeomEdge, NbVerticesOnGeomEdge, VerticesOnGeomEdge);
    }
  }
  for (int32_t i = 0; i < nbt; ++i) {
    Triangle& t = triangles[i] = tho.triangles[i];
    for (int k = 0; k < 3; ++k) {
      t.v[k] = vtx(t.v[k]);
      t.adj[k] = tri(t.adj[k]);
    }
    t.link = tri(t.link);  // a label stored in the slot is kept as it is
  }
  if (nbe) edges = new Edge[nbe];
  for (int32_t i = 0; i < nbe; ++i) {
    Edge& e = edges[i] = tho.edges[i];
    for (int k = 0; k < 2; ++k) {
      e.v[k] = vtx(e.v[k]);
      e.adj[k] = edg(e.adj[k]);
    }
    e.on = e.on ? Gh->edges + G0.Number(e.on) : nullptr;
  }
  if (NbSubDomains) subdomains = new SubDomain[NbSubDomains];
  for (int32_t i = 0; i < NbSubDomains; ++i) {
    SubDomain& s = subdomains[i] = tho.subdomains[i];
    s.head = tri(s.head);
    s.edge = edg(s.edge);
  }
  // These entries point into the background, so they are kept only when both meshes share it; only
  // their vertex side needs translating. Otherwise the tables stay empty, as PreInit left them.
  if (BTh == tho.BTh) {
    NbVertexOnBThVertex = tho.NbVertexOnBThVertex;
    NbVertexOnBThEdge = tho.NbVertexOnBThEdge;
    if (NbVertexOnBThVertex) VertexOnBThVertex = new VertexOnBThVertexEntry[NbVertexOnBThVertex];
    if (NbVertexOnBThEdge) VertexOnBThEdge = new VertexOnBThEdgeEntry[NbVertexOnBThEdge];
    for (int32_t i = 0; i < NbVertexOnBThVertex; ++i) {
      VertexOnBThVertex[i] = tho.VertexOnBThVertex[i];
      VertexOnBThVertex[i].vertex = vtx(VertexOnBThVertex[i].vertex);
    }
    for (int32_t i = 0; i < NbVertexOnBThEdge; ++i) {
      VertexOnBThEdge[i] = tho.VertexOnBThEdge[i];
      VertexOnBThEdge[i].vertex = vtx(VertexOnBThEdge[i].vertex);
    }
  }
}

// Leaves the pointers dangling, so the caller must reset them or end the object's life. Gh and BTh
// are not touched, being counted holds rather than owned arrays.
void Triangles::releaseAll() {
  delete[] vertices;
  delete[] VerticesOnGeomVertex;
  delete[] VerticesOnGeomEdge;
  delete[] VertexOnBThVertex;
  delete[] VertexOnBThEdge;
  delete[] triangles;
  delete[] edges;
  delete quadtree;
  delete[] ordre;
  delete[] subdomains;
}

Triangles::~Triangles() {
  // A destructor cannot stop the request: report a release that skipped the protocol and go on.
  if (NbRef > 0) std::fprintf(stderr, "Error Assert:NbRef<=0 (mesh still shared)\n");
  if (verbosity > 10) std::printf(" ~Triangles %p %s\n", static_cast<void*>(this), identity.c_str());
  if (currentMesh == this) currentMesh = nullptr;
  releaseAll();
  Release(Gh);
  // A mesh that is its own background took no hold on itself; releasing it here would delete the
  // object a second time.
  if (BTh != this) Release(BTh);
  Gh = nullptr;
  BTh = nullptr;
  PreInit(0);
}

// Needs at least one vertex. The box gets a margin of 5% on each side and its longer side is
// mapped to 8388608 units. For x from 0 to 10 and a smaller y extent, the width is 11, the scale
// about 762600.7, and x = 0 becomes 381300.
void Triangles::SetInCoor(const char* origin) {
  pmin = pmax = vertices[0].r;
  for (int32_t i = 1; i < nbv; ++i) {
    const R2& r = vertices[i].r;
    pmin = R2(std::min(pmin.x, r.x), std::min(pmin.y, r.y));
    pmax = R2(std::max(pmax.x, r.x), std::max(pmax.y, r.y));
  }
  const R2 d = (pmax - pmin) * 0.05;
  pmin -= d;
  pmax += d;
  coefIcoor = 8388608 / std::max(pmax.x - pmin.x, pmax.y - pmin.y);
  // If all points coincide the extent is 0 and the scale infinite, which fails this check.
  meshCheck(coefIcoor > 0 && std::isfinite(coefIcoor), MeshCheck::CoefIcoor, "coefIcoor >0");
  for (int32_t i = 0; i < nbv; ++i) vertices[i].i = toI2(vertices[i].r);
  int32_t bad = 0;
  for (int32_t it = 0; it < nbt; ++it) {
    Triangle& t = triangles[it];
    if (t.Outside()) {
      t.det = -1;
      continue;
    }
    const Icoor2 d2 = det(t.v[0]->i, t.v[1]->i, t.v[2]->i);
    t.det = double(d2);
    // A zero area is refused like a negative one: distinct real points can round to the same
    // integer position or onto one line.
    if (d2 > 0) continue;
    if (bad == 0) {
      if (origin)
        std::fprintf(stderr, "+++ Fatal Error %s(SetInCoor)  Error :  area of Triangle < 0 \n", origin);
      else
        std::fprintf(stderr, "+++  Fatal Error Triangle (in SetInCoor) area of Triangle < 0\n");
    }
    if (bad++ < 10) {
      const Vertex &a = *t.v[0], &b = *t.v[1], &c = *t.v[2];
      std::fprintf(stderr,
                   " Triangle %d  det  (I2) = %.17g (R2) %.17g; The 3  vertices %d %d %d : [%g,%g] [%g,%g] [%g,%g] ; "
                   "[%d,%d] [%d,%d] [%d,%d]\n",
                   it, t.det, cross(b.r - a.r, c.r - a.r), Number(&a), Number(&b), Number(&c), a.r.x, a.r.y, b.r.x,
                   b.r.y, c.r.x, c.r.y, a.i.x, a.i.y, b.i.x, b.i.y, c.i.x, c.i.y);
    }
  }
  // Raised after the loop, so that up to ten bad triangles are described first.
  if (bad) raiseMeshFatal(899);
}

// Overwrites whatever the slot held, anchors included. A vertex of several triangles keeps the
// last one visited, and a vertex of none keeps null, so hasTriangle() is false for it.
void Triangles::ReMakeTriangleContainingTheVertex() {
  for (int32_t i = 0; i < nbv; ++i) {
    vertices[i].t = nullptr;
    vertices[i].tIndex = 0;
  }
  for (int32_t i = 0; i < nbt; ++i) triangles[i].LinkCorners();
}

// Drops the vertex-to-triangle links; ReMakeTriangleContainingTheVertex restores them. The value 8
// makes hasTriangle() false, so an anchor is not taken for a triangle.
void Triangles::SetVertexFieldOn() {
  for (int32_t i = 0; i < nbv; ++i) {
    vertices[i].on = nullptr;
    vertices[i].tIndex = 0;
  }
  auto put = [](GeomAnchor* a, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
      a[k].vertex->on = a + k;
      a[k].vertex->tIndex = 8;
    }
  };
  put(VerticesOnGeomVertex, NbVerticesOnGeomVertex);
  put(VerticesOnGeomEdge, NbVerticesOnGeomEdge);
}

void Triangles::MakeQuadTree() {
  if (quadtree) return;
  if (verbosity > 8) std::printf("      MakeQuadTree\n");
  quadtree = new QuadTree(this);
}

// p maps each old number to its new one and must be a permutation of 0..nbv-1. Triangles do not
// move, so the vertices' own t pointers remain valid.
void Triangles::RenumberVertices(const int32_t* p) {
  auto moved = [&](Vertex*& v) {
    if (v) v = vertices + p[v - vertices];
  };
  for (int32_t i = 0; i < nbt; ++i)
    for (Vertex*& v : triangles[i].v) moved(v);
  for (int32_t i = 0; i < nbe; ++i)
    for (Vertex*& v : edges[i].v) moved(v);
  for (int32_t i = 0; i < NbVerticesOnGeomVertex; ++i) moved(VerticesOnGeomVertex[i].vertex);
  for (int32_t i = 0; i < NbVerticesOnGeomEdge; ++i) moved(VerticesOnGeomEdge[i].vertex);
  for (int32_t i = 0; i < NbVertexOnBThVertex; ++i) moved(VertexOnBThVertex[i].vertex);
  for (int32_t i = 0; i < NbVertexOnBThEdge; ++i) moved(VertexOnBThEdge[i].vertex);
  // PermuteInPlace destroys its table, so it works on a copy of the caller's p.
  std::vector<int32_t> renu(p, p + nbv);
  PermuteInPlace(vertices, renu);
  if (quadtree) {
    delete quadtree;
    // Null while the new tree is built: if that throws, releaseAll would otherwise delete the old
    // tree again.
    quadtree = nullptr;
    quadtree = new QuadTree(this);
  }
}

// Numbers triangles sub-domain by sub-domain along the link rings, then the rest in their old
// order. With five triangles and rings 4, 1 and 3, the new numbers are 4 to 0, 1 to 1, 3 to 2, 0
// to 3 and 2 to 4.
void Triangles::RenumberTrianglesBySubDomain() {
  std::vector<int32_t> renu(nbt, -1);
  int32_t k = 0;
  for (int32_t i = 0; i < NbSubDomains; ++i) {
    Triangle* t0 = subdomains[i].head;
    Triangle* t = t0;
    if (!t) continue;
    do {
      const int32_t kt = Number(t);
      // Trips when two sub-domains share a triangle or a ring loops back elsewhere than to its
      // head, which would otherwise never end.
      meshCheck(renu[kt] == -1, MeshCheck::RenumberTwice, "renu[kt]==-1");
      renu[kt] = k++;
      t = t->link;
    } while (t && t != t0);
  }
  const int32_t inside = k;
  for (int32_t i = 0; i < nbt; ++i)
    if (renu[i] == -1) renu[i] = k++;
  auto moved = [&](Triangle*& t) {
    if (t) t = triangles + renu[t - triangles];
  };
  for (int32_t i = 0; i < nbt; ++i) {
    Triangle& t = triangles[i];
    for (Triangle*& a : t.adj) moved(a);
    moved(t.link);
  }
  for (int32_t i = 0; i < NbSubDomains; ++i) moved(subdomains[i].head);
  // Only slots that hold a triangle are translated; an anchor must not be read as one.
  for (int32_t i = 0; i < nbv; ++i)
    if (vertices[i].hasTriangle()) moved(vertices[i].t);
  // Comes last because it uses up renu, which the pointer updates above still read.
  PermuteInPlace(triangles, renu);
  nt = nbt - NbOutT;
  if (verbosity > 9) std::printf(" number of inside triangles %d nbt = %d\n", inside, nbt);
}

// table needs nbt entries; a triangle on no ring keeps -1. Returns the number of ring triangles
// visited.
int32_t Triangles::SubDomainOfTriangles(int32_t* table) const {
  std::fill(table, table + nbt, -1);
  int32_t count = 0;
  for (int32_t i = 0; i < NbSubDomains; ++i) {
    Triangle* t0 = subdomains[i].head;
    Triangle* t = t0;
    if (!t) continue;
    int32_t steps = 0;
    do {
      meshCheck(steps++ < nbt, MeshCheck::RingNotClosed, "sub-domain ring closes");
      table[Number(t)] = i;
      ++count;
      t = t->link;
    } while (t && t != t0);
  }
  if (verbosity > 5)
    std::printf(" Nb of Sub Domain =%d Nb of In Triangles %d Nbt = %d Out Triangles = %d\n", NbSubDomains, count, nbt,
                nbt - count);
  return count;
}

// Gives for each geometric edge a mesh edge lying on it, the last one when there are several. A
// mesh edge can span several geometric edges but names only one in on, so the second pass spreads
// it along the curve both ways.
std::unique_ptr<Edge*[]> Triangles::GeomEdgeToMeshEdge() const {
  const Geometry& G = *Gh;
  meshCheck(G.nbe != 0, MeshCheck::NoGeomEdges, "Gh.nbe");
  std::unique_ptr<Edge*[]> table(new Edge*[G.nbe]());
  for (int32_t i = 0; i < nbe; ++i)
    if (edges[i].on) table[G.Number(edges[i].on)] = edges + i;
  for (int32_t i = 0; i < nbe; ++i) {
    Edge* e = edges + i;
    if (!e->on) continue;
    for (int j = 0; j < 2; ++j) {
      const GeomEdge* g = e->on;
      int end = j;
      // Follow the curve across smooth vertices; every step fills a new entry, so it ends.
      while (!g->v[end]->EndsCurve()) {
        GeomEdge* n = g->Adj[end];
        if (!n || table[G.Number(n)]) break;
        table[G.Number(n)] = e;
        // AdjEnd gives the end of n that touches g, so the walk leaves n by the other: entering at
        // end 0 continues at end 1. It must be read before g moves on to n.
        end = 1 - g->AdjEnd[end];
        g = n;
      }
    }
  }
  int32_t missing = 0;
  // All gaps are counted but only the first ten printed; a single one makes the table unusable and
  // raises the error.
  for (int32_t i = 0; i < G.nbe; ++i)
    if (!table[i] && missing++ < 10) {
      const GeomEdge& g = G.edges[i];
      std::fprintf(stderr, " Bug -- the geometrical edge %d is on no edge curve = %d s0 %d s1  %d\n", i, g.CurveNumber,
                   G.Number(g.v[0]), G.Number(g.v[1]));
    }
  if (missing) raiseMeshFatal(997);
  return table;
}

std::ostream& operator<<(std::ostream& f, const Vertex& v) {
  return f << "(" << "[" << v.i.x << "," << v.i.y << "]" << "," << "[" << v.r.x << "," << v.r.y << "]" << v.m << ")";
}

}  // namespace zent
