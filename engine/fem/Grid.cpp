/*
 * Copies, releases, maps and prints a triangulation whose triangles and edges point into its own
 * arrays. A copy therefore redirects those pointers by index. Mapping another grid locates points
 * near its sides through the generator mesh and leaves a list of codes per triangle, reused until
 * a different grid is mapped or the arrays are freed.
 */
#include "fem/Grid.h"

#include <iostream>

#include "core/AtomicFile.h"
#include "core/ShortestText.h"
#include "core/clerror.h"
#include "fem/GridContext.h"
#include "mesh/Locate.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"

namespace {

// Keeps the index and changes the array: a pointer to from[5] becomes one to to[5]. Null stays
// null, as for the absent triangle of a boundary edge.
template <class T>
T* rebase(T* p, const T* from, T* to) {
  return p ? to + (p - from) : nullptr;
}

}  // namespace

Grid::Grid() : serial_(++gridsMade) {}

// The three arrays have their full size before the body runs, so the addresses stored below are
// final. labelsOf gives an empty span until prepare runs on the copy.
Grid::Grid(const Grid& o)
    : nt(o.nt), nv(o.nv), ne(o.ne), v(o.nv), t(o.nt), e(o.ne), vertexLabels(o.vertexLabels), serial_(++gridsMade) {
  for (int i = 0; i < nv; ++i) {
    v[i].x = o.v[i].x;
    v[i].y = o.v[i].y;
    v[i].where = o.v[i].where;
  }
  for (int k = 0; k < nt; ++k) {
    GridTriangle& d = t[k];
    const GridTriangle& s = o.t[k];
    for (int i = 0; i < 3; ++i) {
      d.v[i] = rebase(s.v[i], o.v.cc, v.cc);
      d.e[i] = rebase(s.e[i], o.e.cc, e.cc);
    }
    d.where = s.where;
    d.area = s.area;
  }
  for (int k = 0; k < ne; ++k) {
    GridEdge& d = e[k];
    const GridEdge& s = o.e[k];
    d.in = rebase(s.in, o.v.cc, v.cc);
    d.out = rebase(s.out, o.v.cc, v.cc);
    d.left = rebase(s.left, o.t.cc, t.cc);
    d.right = rebase(s.right, o.t.cc, t.cc);
    d.where = s.where;
    d.length = s.length;
  }
}

Grid::~Grid() { dropMeshes(); }

// With two holders NbRef is 1: the first release lowers it to 0, the second destroys and deletes.
// The grid must come from new.
void Grid::release() {
  if (NbRef > 0) {
    --NbRef;
    return;
  }
  destroy();
  delete this;
}

void Grid::destroy() {
  if (verbosity >= 0) {
    std::cout << "\t\t" << "Grid::destroy()" << identity();
    if (Th) std::cout << Th->identity << " Nbref Th " << Th->NbRef;
    if (Gh) std::cout << " Nbref Gh " << Gh->NbRef;
    std::cout << std::endl;
  }
  freeAll();
  dropMeshes();
}

void Grid::freeAll() {
  v.free();
  t.free();
  e.free();
  normal.free();
  oldpoints.free();
  // Otherwise mapOldGrid could return early for the same grid although its lists have been freed.
  oldgrid = nullptr;
  corners_ = VertexGraph();
  vertexLabelStart_.clear();
  vertexLabel_.clear();
  nt = nv = ne = bandwidth = 0;
}

void Grid::dropMeshes() {
  zent::Release(Th);
  zent::Release(Gh);
  // Cleared because the destructor comes here again after destroy, and each count may be given
  // back only once.
  Th = nullptr;
  Gh = nullptr;
}

void Grid::mapOldGrid(const Grid& other) {
  if (oldgrid == &other && oldgridSerial_ == other.identity()) return;
  if (!Th) throw ErrorExec(Chaine("a mesh without its generator mesh cannot locate points"));
  // Located once, then counted and stored per triangle.
  A<int> found(3 * other.nt);
  A<int> count(nt, 0);
  for (int k = 0; k < other.nt; ++k) {
    const GridTriangle& s = other.t[k];
    for (int i = 0; i < 3; ++i) {
      const GridVertex& a = *s.v[i];
      const GridVertex& b = *s.v[(i + 1) % 3];
      const GridVertex& c = *s.v[(i + 2) % 3];
      // Middle of side ab drawn slightly towards c, so that the point falls inside the old
      // triangle rather than on a shared side. For a (0,0), b (1,0), c (0,1) it is about (0.49975,
      // 0.0005).
      const float x = (a.x + b.x + 0.001f * c.x) / 2.001f;
      const float y = (a.y + b.y + 0.001f * c.y) / 2.001f;
      double w[3];
      int inside = 0;
      const int kt = zent::LocateForInterpolation(Th, x, y, w, inside);
      if (kt < 0 || kt >= nt) AssertFail(true, "kt>=0 && kt < nt", "grid", __LINE__);
      // Here i is the side from corner i to the next, whereas e[i] is the side opposite corner i.
      found[3 * k + i] = kt;
      ++count[kt];
    }
  }
  if (nt > 0) oldpoints.resize(nt);
  for (int k = 0; k < nt; ++k) {
    oldpoints[k] = A<int>(count[k] + 1);
    oldpoints[k][0] = 0;
  }
  // Slot 0 serves as the fill position and ends as the count: codes 4 and 9 give {2, 4, 9}.
  for (int code = 0; code < found.size; ++code) {
    A<int>& list = oldpoints[found[code]];
    list[++list[0]] = code;
  }
  oldgrid = &other;
  oldgridSerial_ = other.identity();
}

void Grid::dump(const char* fileName) const {
  AtomicFile file(fileName);
  std::ostream& f = file.stream();
  auto triangleNumber = [&](const GridTriangle* p) { return p ? number(p) : -1; };
  f << "Nb of vertices " << nv << "\tNb of Trianges " << nt << "\tNb of Edges " << ne << '\n';
  const VertexGraph mates = neighbours();
  for (int i = 0; i < nv; ++i) {
    const GridVertex& p = v[i];
    const std::span<const int> supp = cornersAt(i);
    f << "Vertex " << i << "\tnsupp =" << supp.size() << "\tnmate = " << mates.degree(i) << "\tx= " << p.x
      << "\ty= " << p.y << "\twhere= " << p.where << '\n';
    for (std::size_t l = 0; l < supp.size(); ++l) f << l << "\t\tsupp is " << supp[l] / 3 << '\n';
    for (int k = 0; k < mates.degree(i); ++k) f << k << "\t\tmate is " << mates.of(i)[k] << '\n';
  }
  f << '\n';
  for (int l = 0; l < ne; ++l) {
    const GridEdge& g = e[l];
    f << "Edge " << l << "\tin =" << number(g.in) << "\tout = " << number(g.out) << "\tleft ="
      << triangleNumber(g.left) << "\tright = " << triangleNumber(g.right) << '\n';
  }
  f << '\n';
  auto edgeNumber = [&](const GridEdge* p) { return p ? number(p) : -1; };
  for (int m = 0; m < nt; ++m) {
    const GridTriangle& s = t[m];
    f << "Triangle " << m << "\tv[0] = " << number(s.v[0]) << "\tv[1] = " << number(s.v[1])
      << "\tv[2] = " << number(s.v[2]) << '\n';
    f << "\t\t e[0]=" << edgeNumber(s.e[0]) << "\te[1] = " << edgeNumber(s.e[1]) << "\te[2] = " << edgeNumber(s.e[2])
      << "\twhere= " << s.where << '\n';
  }
  file.commit();
}

void Grid::saveMsh(const char* fileName) const {
  AtomicFile file(fileName);
  std::ostream& f = file.stream();
  f << nv << '\t' << nt << '\n';
  auto put = [&f](double a) { f << shortestText(a); };
  for (int i = 0; i < nv; ++i) {
    put(v[i].x);
    f << '\t';
    put(v[i].y);
    f << '\t' << v[i].where << '\n';
  }
  for (int k = 0; k < nt; ++k) {
    // Numbers start at 1 in the file: corners 0, 4, 7 give 1 5 8, then a constant 0. The region is
    // not written.
    for (const GridVertex* p : t[k].v) f << number(p) + 1 << '\t';
    f << 0 << '\n';
  }
  file.commit();
}
