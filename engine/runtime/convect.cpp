/*
 * Evaluates fields at the point reached by following a velocity over a time step. The expression
 * form locates the current point, walks from it and interpolates where the walk ends. The
 * statement form samples velocity and fields over the grid into temporaries, then carry finds the
 * foot for each degree of freedom and writes the targets. In both, a triangle number and
 * barycentric coordinates travel together as the position.
 */
#include "runtime/convect.h"

#include <algorithm>
#include <array>

#include "runtime/CTab.h"
#include "runtime/ContextScope.h"
#include "runtime/SupportPoint.h"
#include "fem/Grid.h"
#include "runtime/SolveStatement.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "mesh/Locate.h"
#include "runtime/derivation.h"

namespace {
// The name must hold a CTab; the cast does not check it.
CTab& tableOf(const Iden* array) { return *static_cast<CTab*>(array->object); }
}  // namespace

double Econvec2::eval() const {
  const CTab &cu = tableOf(u), &cv = tableOf(v), &cf = tableOf(f);
  const Grid* g = static_cast<const Grid*>(mesh->object);
  // Grids are compared by address, because one triangle number indexes the values of all three
  // arrays.
  if (!g || cu.g != g || cv.g != g || cf.g != g)
    throw ErrorExec(Chaine(" Cannot convect on different meshes from within an expression "));
  double step = dt->eval();
  if (!g->Th) AssertFail(true, "g.Th", "convect", __LINE__);
  double lambda[3];
  int inside = 0;
  int kt = zent::LocateForInterpolation(g->Th, program.x->value[0], program.y->value[0], lambda, inside);
  if (kt < 0 || kt >= g->nt) AssertFail(true, "kt>=0 && kt < g->nt", "convect", __LINE__);
  g->walkCharacteristic(cu.values, cv.values, lambda, step, kt);
  return cf.interpolate(kt, lambda);
}

const Expr* Econvec2::d(Derivation&) const { Derivation::refuse("convect cannot be differentiated"); }

namespace {

// The values of field carried to each degree of freedom of its space along the characteristic of
// velocity (U, V) over dt; a degree of freedom off the vertices starts from its support point.
void carry(const Function& field, const A<double>& U, const A<double>& V, double dt, CTab& target) {
  const Space s = field.space();
  const Grid& g = s.grid();
  for (int d = 0; d < s.size(); ++d) {
    int triangle = 0;
    double lambda[3];
    if (d < g.nv) {
      // Numbers below g.nv are taken as vertices; where vertexFoot returns false, the vertex keeps
      // its sampled value.
      if (!g.vertexFoot(U, V, dt, d, triangle, lambda)) {
        target.values[d] = field.values[d];
        continue;
      }
    } else {
      const std::array<int, 2> place = s.placeOf(d);
      triangle = place[0];
      const std::array<double, 3>& node = s.element().nodes[place[1]];
      // Copied, because the walk moves lambda while the node belongs to the element's own table.
      std::copy(node.begin(), node.end(), lambda);
      // Each degree of freedom starts with the full dt, whatever the walk does to step.
      double step = dt;
      g.walkCharacteristic(U, V, lambda, step, triangle);
    }
    target.values[d] = field.interpolate(triangle, lambda);
  }
}

}  // namespace

void Iconvec::execute() const {
  Analyser& a = program;
  ContextScope scope(a, a.grid);
  Grid& q = statementGrid(mesh);
  a.activeMesh = &q;
  a.onTriangle = 0;
  const double step = dt->eval();
  first->attach(&q);
  if (second) second->attach(&q);
  a.grid = &q;
  // The velocity at the vertices, the fields at every degree of freedom of their arrays, the vertices
  // first in one pass.
  A<double> U(q.nv), V(q.nv);
  // Kept apart from the targets, because a field may read the array it replaces, as when f is
  // convected into f.
  Function F(*first->element, &q, first->space().size());
  // Without a second field G is empty and borrows the first element only to be constructed.
  Function G(second ? *second->element : *first->element, &q, second ? second->space().size() : 0);
  const double zero[3] = {0, 0, 0};
  for (int i = 0; i < q.nv; ++i) {
    const int onTriangle = a.onTriangle;
    const GridVertex& p = q.v[i];
    a.SetPoint(0, p.x, p.y, p.where, zero, i, -1, -1);
    U[i] = u->eval();
    V[i] = v->eval();
    F.values[i] = firstField->eval();
    if (second) G.values[i] = secondField->eval();
    // Undoes any change made by SetPoint or the expressions, so every vertex starts from the same
    // state.
    a.onTriangle = onTriangle;
  }
  const Space fs = F.space();
  for (int d = q.nv; d < fs.size(); ++d) F.values[d] = atSupportPoint(a, fs, d, [&] { return firstField->eval(); });
  if (second) {
    const Space gs = G.space();
    for (int d = q.nv; d < gs.size(); ++d) G.values[d] = atSupportPoint(a, gs, d, [&] { return secondField->eval(); });
  }
  a.grid = nullptr;
  // Written only after all sampling, since secondField may read first.
  carry(F, U, V, step, *first);
  if (second) carry(G, U, V, step, *second);
}
