/*
 * Stores the degrees of freedom of a finite-element function on a reference-counted grid and
 * evaluates it in triangles, at vertices and at arbitrary points. A point is first located, which
 * yields a triangle and barycentric weights, and interpolate then sums shape functions times
 * values. The public evaluations call requireValues first, so a grid and values must be in place
 * before any of them.
 */
#include "fem/Function.h"

#include <utility>

#include "core/clerror.h"
#include "fem/Grid.h"
#include "mesh/Locate.h"
#include "mesh/Mesh2.h"

namespace {

// Triangle of g at (x, y), outside points projected onto the boundary.
int locate(const Grid& g, double x, double y, double w[3]) {
  if (!g.Th) AssertFail(true, "g->Th", "analyse", __LINE__);
  int inside = 0;
  const int kt = zent::LocateForInterpolation(g.Th, x, y, w, inside);
  if (kt < 0 || kt >= g.nt) AssertFail(true, "kt>=0 && kt < g->nt", "analyse", __LINE__);
  return kt;
}

// Elements are shared objects, so the address identifies them.
bool isP1(const Element& e) { return &e == &Element::p1(); }

}  // namespace

Function::Function(const Element& e, Grid* grid, int n) : values(n), g(grid), element(&e) {
  if (g) ++g->NbRef;
}

Function::~Function() {
  if (g) g->release();
}

// Attaching the same grid again changes neither the count nor the values. With a null grid the old
// values stay allocated, but requireValues then refuses to read them.
void Function::attach(Grid* G) {
  if (g == G) return;
  if (g) g->release();
  g = G;
  if (g) {
    ++g->NbRef;
    resizeToGrid();
  }
}

// The grid pointers change hands together with the values, so no reference count moves. The
// element is not exchanged: both functions must have the same one for the values to keep their
// meaning.
void Function::take(Function& fresh) {
  std::swap(values.cc, fresh.values.cc);
  std::swap(values.size, fresh.values.size);
  std::swap(g, fresh.g);
}

void Function::requireValues() const {
  if (!values.cc || !g) throw ErrorExec(Chaine("a finite-element function is used before it has values"));
}

void Function::resizeToGrid() {
  const int n = space().size();
  if (n <= 0) throw ErrorExec(Chaine("a finite-element function cannot live on a mesh without triangles"));
  values.resize(n);
}

// Checks nothing itself: callers have already run requireValues. For a piecewise constant element,
// the triangle number is the index of the value.
double Function::interpolate(int k, const double w[3]) const {
  if (element->piecewiseConstant()) return values[k];
  double phi[Element::kMaxLocal];
  element->shape(w, phi);
  const LocalDofs d = space().dofs(k);
  double s = 0;
  for (int i = 0; i < d.count; ++i) s += phi[i] * values[d[i]];
  return s;
}

double Function::valueOnTriangle(int k, double l0, double l1, double l2) const {
  requireValues();
  if (element->piecewiseConstant()) return values[k];
  const GridTriangle& t = g->t[k];
  // Linear case without the dof table: weights 0.5, 0.25, 0.25 on values 4, 8, 0 give 2 + 2 + 0 =
  // 4.
  if (isP1(*element))
    return l0 * values[g->number(t.v[0])] + l1 * values[g->number(t.v[1])] + l2 * values[g->number(t.v[2])];
  const double lambda[3] = {l0, l1, l2};
  double phi[Element::kMaxLocal];
  element->shape(lambda, phi);
  const LocalDofs d = space().dofs(k);
  double s = phi[0] * values[d[0]];
  for (int i = 1; i < d.count; ++i) s += phi[i] * values[d[i]];
  return s;
}

std::array<double, 2> Function::gradient(int k, const double lambda[3]) const {
  requireValues();
  double dx[Element::kMaxLocal], dy[Element::kMaxLocal];
  element->gradients(barycentricGradients(g->t[k]), lambda, dx, dy);
  const LocalDofs d = space().dofs(k);
  std::array<double, 2> r{0, 0};
  for (int i = 0; i < d.count; ++i) {
    r[0] += dx[i] * values[d[i]];
    r[1] += dy[i] * values[d[i]];
  }
  return r;
}

double Function::valueAtVertex(int i) const {
  requireValues();
  // With one value per vertex, the vertex number indexes it directly; otherwise the surrounding
  // triangles are averaged.
  if (element->perVertex == 1) return values[i];
  return meanAround(i);
}

double Function::meanAround(int i) const {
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
  const double centre[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
  do {
    const int kt = th.Number(t);
    // Triangles numbered from nt on are not part of the grid: they add nothing to the mean, but
    // the walk still crosses them to close the ring.
    if (kt < g->nt) {
      S += t->det;
      W += t->det * interpolate(kt, centre);
    }
    const int side = zent::NextEdge[iv];
    zent::Triangle* u = t->adj[side];
    if (!u) AssertFail(true, "t->adj[j]", "analyse", __LINE__);
    iv = zent::NextEdge[t->AdjSide(side)];
    t = u;
    // Bounds the walk in case the adjacency never leads back to the first triangle.
    if (!(k++ < 2000)) AssertFail(true, "k++<2000", "analyse", __LINE__);
  } while (t != s.t);
  // Mean weighted by det: weights 1 and 3 on centre values 10 and 2 give 16 / 4 = 4.
  return double(W / S);
}

double Function::valueAtPoint(double x, double y) const {
  requireValues();
  double w[3];
  const int kt = locate(*g, x, y, w);
  return interpolate(kt, w);
}

std::vector<double> Function::atVertices() const {
  std::vector<double> r(std::size_t(g ? g->nv : 0));
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = valueAtVertex(int(i));
  return r;
}
