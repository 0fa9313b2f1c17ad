/*
 * Assigns an expression to a mesh array by evaluating it point by point. Continuous elements take
 * it at their support points; the others take one value per triangle, either at the centroid or,
 * when the source mesh is a different grid, as a mean over samples of that grid. All paths fill a
 * fresh Function and pass it to the array at the end, so the expression can read the array's old
 * values throughout and an error leaves them in place.
 */
#include "runtime/iarray.h"

#include <cstdio>

#include "runtime/CTab.h"
#include "runtime/ContextScope.h"
#include "runtime/SupportPoint.h"
#include "fem/Grid.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "mesh/Locate.h"
#include "runtime/derivation.h"
#include "runtime/expr.h"
#include "runtime/meshexpr.h"
#include "core/verbosity.h"

namespace {

// The grid the mesh identifier names now.
Grid& currentGrid(const Iden* mesh) {
  Grid* g = meshGrid(mesh);
  if (!g) throw ErrorExec(Chaine(" The mesh of this array has not been built"));
  // AssertFail takes the condition that fails, while its text states the one that should hold; the
  // two read as opposites.
  AssertFail(g->NbRef < 0, "NbRef>=0", "analyse", __LINE__);
  return *g;
}

int identity(const Grid* g) { return g ? g->identity() : 0; }

// Rows of sub-triangle centroids sampling a triangle for the mean over it.
constexpr int kRows = 10;
// Rows of 10, 9, down to 1 samples make 55.
constexpr int kSamples = kRows * (kRows + 1) / 2;

}  // namespace

void Iarray::execute() const {
  AssertFail(target->type != Iden::ftableau && target->type != Iden::ftableauP0, "v->type == Iden::ftableau",
             "analyse", __LINE__);
  CTab& u = *static_cast<CTab*>(target->object);
  Grid& q = currentGrid(u.mesh);
  // The source mesh plays no part for continuous elements, which are evaluated on the array's own
  // mesh.
  if (u.element->continuous()) return atSupportPoints(u, q);
  Grid* s = &q;
  if (source) {
    s = meshGrid(source);
    AssertFail(!s, "ggggg", "analyse", __LINE__);
  }
  Function fresh(*u.element, &q, q.nt);
  {
    // The context is set to the grid the expression is evaluated on, which is the source and not
    // necessarily the array's grid.
    const ContextScope scope(*program, s);
    if (s == &q)
      atCentroids(q, fresh.values.cc);
    else
      meansFrom(*s, q, fresh.values.cc);
  }
  u.take(fresh);
}

void Iarray::atSupportPoints(CTab& u, Grid& g) const {
  Analyser& a = *program;
  const Space space(g, *u.element);
  Function fresh(*u.element, &g, space.size());
  if (verbosity > 10)
    std::printf(" old g %d new g %d cc=%p\n", identity(u.g), g.identity(), static_cast<void*>(fresh.values.cc));
  const ContextScope scope(a, &g);
  // The index d is both the degree of freedom evaluated and the slot written, so no output order
  // is involved here.
  for (int d = 0; d < space.size(); ++d) fresh.values.cc[d] = atSupportPoint(a, space, d, [&] { return value->eval(); });
  if (verbosity > 10)
    std::printf("after ft=%p %s=  (min = %g max = %g)  cc=%pdl %p\n", static_cast<void*>(target),
                target->name.c_str(), double(fresh.values.min()), double(fresh.values.max()),
                static_cast<void*>(fresh.values.cc), static_cast<void*>(&u));
  u.take(fresh);
}

const Instr* Iarray::d(Derivation& dv) const {
  dv.assigns(target);
  return dv.make<Iarray>(source, target, dv.of(value), program);
}

void Iarray::atCentroids(const Grid& q, double* out) const {
  Analyser& a = *program;
  const double third = 1.0 / 3;
  const double lambda[3] = {third, third, third};
  for (int i = 0; i < q.nt; ++i) {
    const GridTriangle& t = q.t[i];
    const double x = (t.v[0]->x + t.v[1]->x + t.v[2]->x) * third;
    const double y = (t.v[0]->y + t.v[1]->y + t.v[2]->y) * third;
    const int onTriangle = a.onTriangle;
    // A centroid lies on no vertex or edge, hence the two -1; the label is that of the triangle.
    a.SetPoint(0, x, y, t.where, lambda, -1, -1, i);
    out[i] = value->eval();
    a.onTriangle = onTriangle;
  }
}

// Each triangle of s spreads its samples over the triangles of q that hold them, with weights that
// add up to its area; samples outside q are dropped.
void Iarray::meansFrom(const Grid& s, const Grid& q, double* out) const {
  Analyser& a = *program;
  if (!q.Th) raiseAssert("g->Th", "analyse", __LINE__);
  for (int i = 0; i < s.nt; ++i) {
    const GridTriangle& t = s.t[i];
    const double weight = t.area / kSamples;
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; row + col < kRows; ++col) {
        // The three coordinates add up to 1 and are all positive, so each sample is strictly
        // inside: row 0, column 0 gives 1/30, 1/30 and 28/30.
        const double lambda[3] = {(row + 1.0 / 3) / kRows, (col + 1.0 / 3) / kRows,
                                 (kRows - row - col - 2.0 / 3) / kRows};
        const double x = lambda[0] * t.v[0]->x + lambda[1] * t.v[1]->x + lambda[2] * t.v[2]->x;
        const double y = lambda[0] * t.v[0]->y + lambda[1] * t.v[1]->y + lambda[2] * t.v[2]->y;
        const int onTriangle = a.onTriangle;
        a.SetPoint(0, x, y, t.where, lambda, -1, -1, i);
        const double v = value->eval();
        a.onTriangle = onTriangle;
        double w[3];
        const int kt = zent::LocateInside(q.Th, x, y, w);
        // Several samples can fall in one triangle, so they are summed, which requires out to
        // start at zero.
        if (kt >= 0 && kt < q.nt) out[kt] += v * weight;
      }
  }
  // Until here out holds value times area: samples of value 3 with a total weight of 0.5 leave
  // 1.5, and a triangle of area 0.5 turns that into 3.
  for (int k = 0; k < q.nt; ++k) out[k] /= q.t[k].area;
}
