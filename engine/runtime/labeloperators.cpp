#include "runtime/labeloperators.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/CTab.h"
#include "fem/Grid.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "lang/token.h"
#include "mesh/Locate.h"
#include "runtime/derivation.h"
#include "runtime/reflist.h"

namespace {

// The current point's triangle in the active mesh and its barycentric coordinates there, from the
// grid's coordinates and area.
struct Located {
  const Grid* g;
  const GridTriangle* t;
  double lambda[3];
};

// The mesh of the loop being run, or the active mesh outside loops.
const Grid* meshInUse(const Analyser& a) { return a.grid ? a.grid : a.activeMesh; }

Located locateCurrentPoint(const Analyser& a) {
  const Grid* g = meshInUse(a);
  // A mesh statement that did not run (in a branch not taken, a loop of no turn) left no mesh.
  if (!g) throw ErrorExec(Chaine(" The mesh of this statement has not been built"));
  if (!g->Th) raiseAssert("g.Th", "analyse", __LINE__);
  const double x = a.x->value[0], y = a.y->value[0];
  double w[3];
  int inside = 0;
  const int kt = zent::LocateForInterpolation(g->Th, x, y, w, inside);
  if (kt < 0 || kt >= g->nt) raiseAssert("kt>=0 && kt < g.nt", "analyse", __LINE__);
  Located l{g, &g->t[kt], {}};
  const GridTriangle& t = *l.t;
  for (int i = 0; i < 3; ++i) {
    const GridVertex& p = *t.v[(i + 1) % 3];
    const GridVertex& q = *t.v[(i + 2) % 3];
    l.lambda[i] = ((p.x - x) * (q.y - y) - (q.x - x) * (p.y - y)) * 0.5 / t.area;
  }
  if (inside) {
    double rx = 0, ry = 0;
    for (int i = 0; i < 3; ++i) {
      rx += l.lambda[i] * t.v[i]->x;
      ry += l.lambda[i] * t.v[i]->y;
    }
    const double error = std::max(std::fabs(rx - x), std::fabs(ry - y));
    if (error > 1e-5 && verbosity >= 0)
      std::printf(" \t\tErreur localisation %g , %g = %g\n", x, y, error);
  }
  return l;
}

// The current vertex and its grid, or a null grid: the vertex of an assembly loop, and also that
// of an array assignment when anyLoop is set.
struct LoopVertex {
  const Grid* g;
  int i;
};

LoopVertex loopVertex(const Analyser& a, bool anyLoop = false) {
  if (a.vertex < 0 || !(a.onTriangle || (anyLoop && a.grid))) return {nullptr, -1};
  const Grid* g = meshInUse(a);
  if (!g || a.vertex >= g->nv) throw ErrorExec(Chaine(" The current vertex is not in the active mesh"));
  return {g, a.vertex};
}

// Whether a vertex has a label that some item of the list gives.
bool listed(const RefItem* refs, const Grid& g, int i) {
  for (int label : g.labelsOf(i))
    if (anyMatches(refs, label)) return true;
  return false;
}

}  // namespace

double Eop::eval() const {
  const Analyser& a = *program;
  if (array->type != Iden::ftableau) throw ErrorExec(Chaine("Symbolic derivatives Unimplemented"));
  const CTab& u = *static_cast<const CTab*>(array->object);
  if (!u.values.cc || !u.g) throw ErrorExec(Chaine(" dx or dy of an array that has no values yet"));
  const Grid& g = *u.g;
  int kt;
  double w[3];
  if (a.onTriangle && u.g == a.activeMesh && a.triangle >= 0 && a.triangle < g.nt) {
    kt = a.triangle;
    for (int i = 0; i < 3; ++i) w[i] = a.lambda[i];
  } else {
    if (!g.Th || u.values.size < g.nv) raiseAssert("t.Th && u.size >= t.nv", "analyse", __LINE__);
    int inside = 0;
    kt = zent::LocateForInterpolation(g.Th, a.x->value[0], a.y->value[0], w, inside);
    if (kt < 0 || kt >= g.nt) raiseAssert("kt>=0 && kt < t.nt", "analyse", __LINE__);
  }
  // Beyond P1 the gradient varies in the triangle.
  if (u.element != &Element::p1()) return u.gradient(kt, w)[op == tkDx ? 0 : 1];
  const GridTriangle& t = g.t[kt];
  const GridVertex &p0 = *t.v[0], &p1 = *t.v[1], &p2 = *t.v[2];
  const double f0 = u.values[g.number(&p0)], f1 = u.values[g.number(&p1)], f2 = u.values[g.number(&p2)];
  if (op == tkDx) return ((p2.y - p0.y) * (f1 - f0) - (p1.y - p0.y) * (f2 - f0)) / (2 * t.area);
  return ((p1.x - p0.x) * (f2 - f0) - (p2.x - p0.x) * (f1 - f0)) / (2 * t.area);
}

const Expr* Eop::d(Derivation&) const { Derivation::refuse("Operator cannot be differentiated"); }

EHeavyside::EHeavyside(const RefItem* refs, Analyser* program) : Expr(refs->height + 1), refs(refs), program(program) {}

// 1 where a vertex carries any of the listed labels, as on(...) matches them.
double EHeavyside::eval() const {
  const Analyser& a = *program;
  if (const LoopVertex v = loopVertex(a, true); v.g) return listed(refs, *v.g, v.i) ? 1.0 : 0.0;
  const Located l = locateCurrentPoint(a);
  double s = 0;
  for (int i = 0; i < 3; ++i)
    if (listed(refs, *l.g, l.g->number(l.t->v[i]))) s += l.lambda[i];
  return double(int(s + 0.5));
}

const Expr* EHeavyside::d(Derivation&) const { Derivation::refuse("Id cannot be differentiated"); }

Epenalty::Epenalty(const Expr* left, const Expr* right, const Expr* coefficient, const RefItem* refs,
                   Analyser* program)
    : Expr(std::max({left->height(), right->height(), coefficient->height(), refs->height}) + 1),
      left(left),
      right(right),
      coefficient(coefficient),
      refs(refs),
      program(program) {}

double Epenalty::eval() const {
  const Analyser& a = *program;
  if (const LoopVertex v = loopVertex(a); v.g) {
    if (!listed(refs, *v.g, v.i)) return 0;
    const double p = coefficient->eval();
    const double l = left->eval();
    const double r = right->eval();
    return (l - r) * p * 100000;
  }
  const Located l = locateCurrentPoint(a);
  double s = 0;
  for (const RefItem* r = refs; !r->isMesh(); r = r->next) {
    const int label = r->value();
    for (int i = 0; i < 3; ++i)
      if (l.g->hasLabel(l.g->number(l.t->v[i]), label)) s += l.lambda[i];
  }
  return double(int(s + 0.5));
}

const Expr* Epenalty::d(Derivation&) const { Derivation::refuse("Id cannot be differentiated"); }
