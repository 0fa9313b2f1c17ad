/*
 * Turns on one basis function at a time by a single 1 in hat's values, evaluates the expression at
 * its support point, and adds the value to the same entry of result, triangle by triangle. The
 * expression sees the point through the shared evaluation context, which the scope puts back on
 * exit.
 */
#include "runtime/AssembleStatement.h"

#include <algorithm>

#include "core/clerror.h"
#include "runtime/CTab.h"
#include "runtime/ContextScope.h"
#include "fem/Grid.h"
#include "runtime/SolveStatement.h"
#include "runtime/expr.h"

void Iassemble::execute() const {
  Grid& g = statementGrid(mesh);
  if (hat->element != result->element)
    throw ErrorExec(Chaine(" assemble: the basis function and the result must be arrays of the same kind"));
  hat->attach(&g);
  result->attach(&g);
  // Both start from zero: hat may be nonzero only at the current degree of freedom, and result
  // accumulates.
  std::fill_n(hat->values.cc, hat->values.size, 0.0);
  std::fill_n(result->values.cc, result->values.size, 0.0);
  const Element& e = *hat->element;
  const Space space = hat->space();
  ContextScope scope(a, &g);
  for (int t = 0; t < g.nt; ++t) {
    const GridTriangle& tr = g.t[t];
    const LocalDofs dofs = space.dofs(t);
    for (int j = 0; j < dofs.count; ++j) {
      const int p = dofs[j];
      const double* lambda = e.nodes[j].data();
      // The corners' degrees of freedom come first: with perVertex 1, j = 0, 1, 2 are corners and
      // j = 3 has no vertex to pass, hence the -1s.
      if (j < 3 * e.perVertex) {
        const GridVertex& v = *tr.v[j / e.perVertex];
        a.SetPoint(1, v.x, v.y, v.where, lambda, g.number(&v), j / e.perVertex, t);
      } else {
        const std::array<double, 2> at = space.point(p);
        a.SetPoint(1, at[0], at[1], tr.where, lambda, -1, -1, t);
      }
      hat->values[p] = 1;
      // Evaluated before it is added: e may read result itself.
      const double value = this->e->eval();
      result->values[p] += value;
      hat->values[p] = 0;
    }
  }
}
