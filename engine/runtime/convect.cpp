#include "runtime/convect.h"

#include <array>

#include "runtime/CTab.h"
#include "runtime/ContextScope.h"
#include "fem/Grid.h"
#include "runtime/SolveStatement.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "mesh/Locate.h"
#include "runtime/derivation.h"

namespace {
CTab& tableOf(const Iden* array) { return *static_cast<CTab*>(array->object); }
}  // namespace

double Econvec2::eval() const {
  const CTab &cu = tableOf(u), &cv = tableOf(v), &cf = tableOf(f);
  const Grid* g = static_cast<const Grid*>(mesh->object);
  if (!g || cu.g != g || cv.g != g || cf.g != g)
    throw ErrorExec(Chaine(" Cannot convect on different meshes from within an expression "));
  double step = dt->eval();
  if (!g->Th) AssertFail(true, "g.Th", "convect", __LINE__);
  double lambda[3];
  int inside = 0;
  int kt = zent::LocateForInterpolation(g->Th, program.x->value[0], program.y->value[0], lambda, inside);
  if (kt < 0 || kt >= g->nt) AssertFail(true, "kt>=0 && kt < g->nt", "convect", __LINE__);
  g->walkCharacteristic(cu.values, cv.values, lambda, step, kt);
  double s = 0;
  for (int i = 0; i < 3; ++i) s += cf.values[g->number(g->t[kt].v[i])] * lambda[i];
  return s;
}

const Expr* Econvec2::d(Derivation&) const { Derivation::refuse("convect cannot be differentiated"); }

void Iconvec::execute() const {
  Analyser& a = program;
  ContextScope scope(a, a.grid);
  Grid& q = statementGrid(mesh);
  a.activeMesh = &q;
  a.onTriangle = 0;
  const double step = dt->eval();
  for (const CTab* t : {first, second})
    if (t && t->element != &Element::p1()) throw ErrorExec(Chaine(" convect: the arrays it computes must be femp1 arrays"));
  first->attach(&q);
  if (second) second->attach(&q);
  a.grid = &q;
  A<double> U(q.nv), V(q.nv);
  A<std::array<double, 2>> F(q.nv);
  const double zero[3] = {0, 0, 0};
  for (int i = 0; i < q.nv; ++i) {
    const int onTriangle = a.onTriangle;
    const GridVertex& p = q.v[i];
    a.SetPoint(0, p.x, p.y, p.where, zero, i, -1, -1);
    U[i] = u->eval();
    V[i] = v->eval();
    F[i][0] = firstField->eval();
    F[i][1] = second ? secondField->eval() : 0;
    a.onTriangle = onTriangle;
  }
  a.grid = nullptr;
  for (int i = 0; i < q.nv; ++i) {
    const std::array<double, 2> r = q.convectVertex(F, U, V, step, i);
    first->values[i] = r[0];
    if (second) second->values[i] = r[1];
  }
}
