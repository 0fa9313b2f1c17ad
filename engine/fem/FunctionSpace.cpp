/*
 * Evaluates finite-element functions stored as one value per vertex (P1) or per triangle (P0). A
 * point query finds its triangle through the grid's generator mesh, then weights the corner values
 * or picks the triangle's own. The base class ties the values to a counted grid, and attach only
 * resizes them, so they must be filled again before they are read.
 */
#include "fem/FunctionSpace.h"

#include <utility>

#include "fem/Grid.h"
#include "core/clerror.h"
#include "mesh/Locate.h"
#include "mesh/Mesh2.h"

namespace {

// Triangle of g at (x, y), outside points projected onto the boundary.
int locate(const Grid& g, double x, double y, double w[3]) {
  if (!g.Th) AssertFail(true, "g->Th", "analyse", __LINE__);
  int inside = 0;
  const int kt = zent::LocateForInterpolation(g.Th, x, y, w, inside);
  // The generator mesh can number triangles beyond g.nt; these have no counterpart in the grid and
  // cannot be used as an index.
  if (kt < 0 || kt >= g.nt) AssertFail(true, "kt>=0 && kt < g->nt", "analyse", __LINE__);
  return kt;
}

}  // namespace

EFSpace::EFSpace(Grid* grid, int n) : values(n), g(grid) {
  if (g) ++g->NbRef;
}

EFSpace::~EFSpace() {
  if (g) g->release();
}

void EFSpace::attach(Grid* G) {
  if (g == G) return;
  if (g) g->release();
  g = G;
  // With a null G the values keep their size, but requireValues then refuses reads because g is
  // null.
  if (g) {
    ++g->NbRef;
    resizeToGrid();
  }
}

void EFSpace::take(EFSpace& fresh) {
  // Storage and grid pointer change hands together, so each counted reference moves with its
  // pointer and NbRef needs no change.
  std::swap(values.cc, fresh.values.cc);
  std::swap(values.size, fresh.values.size);
  std::swap(g, fresh.g);
}

void EFSpace::requireValues() const {
  if (!values.cc || !g) throw ErrorExec(Chaine("a finite-element function is used before it has values"));
}

void EFSpace::resizeValues(int n) {
  if (n <= 0) throw ErrorExec(Chaine("a finite-element function cannot live on a mesh without triangles"));
  values.resize(n);
}

// Makes no check of its own: valueAtPoint calls requireValues first, and other callers must do
// likewise.
double P1::interpolate(int k, const double w[3]) const {
  const GridTriangle& t = g->t[k];
  double s = 0;
  for (int i = 0; i < 3; ++i) s += w[i] * values[g->number(t.v[i])];
  return double(s);
}

double P1::valueOnTriangle(int k, double l0, double l1, double l2) const {
  requireValues();
  const GridTriangle& t = g->t[k];
  return l0 * values[g->number(t.v[0])] + l1 * values[g->number(t.v[1])] + l2 * values[g->number(t.v[2])];
}

double P1::valueAtVertex(int i) const {
  requireValues();
  return values[i];
}

double P1::valueAtPoint(double x, double y) const {
  requireValues();
  double w[3];
  const int kt = locate(*g, x, y, w);
  return interpolate(kt, w);
}

void P1::resizeToGrid() { resizeValues(g->nv); }

double P0::valueOnTriangle(int k, double, double, double) const {
  requireValues();
  return values[k];
}

double P0::valueAtVertex(int i) const {
  requireValues();
  if (!g->Th) AssertFail(true, "g->Th", "analyse", __LINE__);
  const zent::Triangles& th = *g->Th;
  const zent::Vertex& s = th.vertices[i];
  if (!s.hasTriangle()) AssertFail(true, "v.t", "analyse", __LINE__);
  // Around the vertex through the generator's adjacency; its corner in the next triangle follows
  // from the side crossed.
  zent::Triangle* t = s.t;
  int iv = s.tIndex;
  double S = 0, W = 0;
  int k = 0;
  do {
    const int kt = th.Number(t);
    // Triangles numbered g->nt and above hold no value. They are left out of the mean but still
    // walked through, which lets the tour close around a boundary vertex.
    if (kt < g->nt) {
      S += t->det;
      W += t->det * values[kt];
    }
    const int side = zent::NextEdge[iv];
    zent::Triangle* u = t->adj[side];
    if (!u) AssertFail(true, "t->adj[j]", "analyse", __LINE__);
    iv = zent::NextEdge[t->AdjSide(side)];
    t = u;
    // Bounds the tour in case the adjacency never leads back to the first triangle.
    if (!(k++ < 2000)) AssertFail(true, "k++<2000", "analyse", __LINE__);
  } while (t != s.t);
  // Weights 2 and 6 with values 1 and 5 give (2 + 30) / 8 = 4.
  return double(W / S);
}

double P0::valueAtPoint(double x, double y) const {
  requireValues();
  double w[3];
  return values[locate(*g, x, y, w)];
}

void P0::resizeToGrid() { resizeValues(g->nt); }
