/*
 * Moves a mesh by a pair of expressions and returns the result as a new grid. The grid is copied
 * and its vertices are evaluated first; then a copy of the geometry is moved by the same
 * expressions and its tangents adjusted, while the generator mesh takes its positions from the
 * grid. Integer coordinates come after that, since they depend on the final bounding boxes. The
 * triangle links are cleared and the mesh structure is rebuilt last, before the new grid takes the
 * generator mesh.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fem/Grid.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "runtime/expr.h"
#include "runtime/meshbuild.h"
#include "runtime/meshexpr.h"

namespace {

// Bounding box of n points enlarged by 10 % on every side; returns the integer scale.
template <class V>
double enlargedBox(const V* p, int n, zent::R2& pmin, zent::R2& pmax) {
  // The first point seeds the box, so n must be at least 1.
  pmin = pmax = p[0].r;
  for (int i = 1; i < n; ++i) {
    pmin = zent::R2(std::min(pmin.x, p[i].r.x), std::min(pmin.y, p[i].r.y));
    pmax = zent::R2(std::max(pmax.x, p[i].r.x), std::max(pmax.y, p[i].r.y));
  }
  const zent::R2 d = (pmax - pmin) * 0.1;
  pmin -= d;
  pmax += d;
  // The longer enlarged side spans 2^23 units: points within 10 by 5 give a box of 12 by 6 and a
  // scale of about 699051. A box of no size divides by zero, which checkedScale catches.
  return 8388608 / std::max(pmax.x - pmin.x, pmax.y - pmin.y);
}

template <class V>
void integerCoordinates(V* p, int n, const zent::R2& pmin, double coef) {
  for (int i = 0; i < n; ++i)
    p[i].i = zent::I2(zent::Icoor1((p[i].r.x - pmin.x) * coef), zent::Icoor1((p[i].r.y - pmin.y) * coef));
}

// The moved positions become integer coordinates scaled to their bounding box.
void refuseNonFinite(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) throw ErrorExec(Chaine(" movemesh: a new vertex position is not finite"));
}

// A box of no size (every vertex at one point) has no integer scale.
double checkedScale(double coef) {
  if (!std::isfinite(coef)) throw ErrorExec(Chaine(" movemesh: all vertices move to one point"));
  return coef;
}

// Keeps the direction and sets the length, so (3, 4) at length 10 gives (6, 8); a zero vector
// comes back unchanged instead of dividing by zero.
zent::R2 scaledTo(zent::R2 v, double length) {
  const double n = std::sqrt(v.x * v.x + v.y * v.y);
  return n > 0 ? v * (length / n) : v;
}

// Tangents given at the ends of smooth joins follow the moved neighbours.
void moveTangents(zent::Geometry& G) {
  using zent::GeomEdge;
  for (int k = 0; k < G.nbe; ++k) {
    GeomEdge& e = G.edges[k];
    const zent::R2 a = e.v[0]->r, b = e.v[1]->r;
    const zent::R2 ab = b - a;
    const double length = std::sqrt(ab.x * ab.x + ab.y * ab.y);
    auto farEnd = [&](int end) { return e.Adj[end]->v[1 - e.AdjEnd[end]]->r; };
    auto oriented = [&](zent::R2 t) { return (t.x * ab.x + t.y * ab.y) < 0 ? t * -1.0 : t; };
    // The tangent follows the chord from the neighbour's far vertex to this edge's other end, at
    // the edge's length: with a = (0, 0), b = (2, 0) and the far vertex at (-2, -3), the chord (4,
    // 3) becomes (1.6, 1.2).
    if (!(e.v[0]->kind & zent::Corner) && (e.flag & zent::TangentA) && e.Adj[0])
      e.tangent[0] = oriented(scaledTo(b - farEnd(0), length));
    if (!(e.v[1]->kind & zent::Corner) && (e.flag & zent::TangentB) && e.Adj[1])
      e.tangent[1] = oriented(scaledTo(a - farEnd(1), length));
  }
}

}  // namespace

Grid* Emovemesh::build() const {
  ContextRestore restore(*an);
  Grid* q = &builtGrid(mesh, "movemesh");
  if (!q->Th || !q->Gh) raiseNotBuilt(mesh, "movemesh");
  auto g = std::make_unique<Grid>(*q);
  an->grid = q;
  const double zero[3] = {0, 0, 0};
  const int onTriangle = an->onTriangle;
  for (int i = 0; i < q->nv; ++i) {
    const GridVertex& p = q->v[i];
    // Evaluated at q's old position but stored in g, so no vertex sees one already moved.
    an->SetPoint(0, p.x, p.y, p.where, zero, i, -1, -1);
    g->v[i].x = fx->eval();
    g->v[i].y = fy->eval();
    refuseNonFinite(g->v[i].x, g->v[i].y);
    an->onTriangle = onTriangle;
  }
  an->grid = nullptr;
  g->prepare(1);

  // The grid holds the new geometry's first reference, the copied mesh counts the second.
  g->Gh = new zent::Geometry(*q->Gh);
  zent::Geometry* gh = g->Gh;
  auto th = std::make_unique<zent::Triangles>(*q->Th, gh, nullptr);
  if (verbosity >= 0) {
    std::printf("\t\t MoveMesh Grid * %d Gh = %s Th = %s\n", g->identity(), gh->name.c_str(), th->identity.c_str());
    std::printf("\t\t renu = 0 0\n");
  }

  for (int i = 0; i < gh->nbv; ++i) {
    zent::GeomVertex& v = gh->vertices[i];
    an->SetPoint(0, v.r.x, v.r.y, v.ref, nullptr, -1, -1, -1);
    const double nx = fx->eval();
    const double ny = fy->eval();
    refuseNonFinite(nx, ny);
    v.r = zent::R2(nx, ny);
  }
  // Must follow the whole loop, as it reads the moved ends of each edge and of its neighbours.
  moveTangents(*gh);

  // Grid vertex i is generator vertex i: the renumbering was applied to both.
  for (int i = 0; i < th->nbv; ++i) th->vertices[i].r = zent::R2(g->v[i].x, g->v[i].y);
  th->coefIcoor = checkedScale(enlargedBox(th->vertices, th->nbv, th->pmin, th->pmax));
  integerCoordinates(th->vertices, th->nbv, th->pmin, th->coefIcoor);
  gh->coefIcoor = checkedScale(enlargedBox(gh->vertices, gh->nbv, gh->pmin, gh->pmax));
  integerCoordinates(gh->vertices, gh->nbv, gh->pmin, gh->coefIcoor);

  for (int k = 0; k < th->nbt; ++k) {
    zent::Triangle& t = th->triangles[k];
    for (int s = 0; s < 3; ++s) {
      t.adj[s] = nullptr;
      // The mask clears the two lowest bits and those from bit 10 up: 0x409 becomes 0x008.
      t.side[s] = int16_t(t.side[s] & 0x3fc);
    }
  }
  th->nbt -= th->NbOutT;
  th->NbOutT = 0;
  th->SetInCoor("In movemesh");
  th->FillHoleInMesh();
  if (!th->quadtree) th->MakeQuadTree();
  th->ReMakeTriangleContainingTheVertex();

  g->Th = th.release();
  return g.release();
}
