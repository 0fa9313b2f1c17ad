/*
 * Loops over the corners of each triangle, raises the hat table to 1 at that vertex alone,
 * evaluates e there and sums the values into the result table.
 */
#include "runtime/AssembleStatement.h"

#include <algorithm>

#include "runtime/CTab.h"
#include "runtime/ContextScope.h"
#include "fem/Grid.h"
#include "runtime/SolveStatement.h"
#include "runtime/expr.h"

void Iassemble::execute() const {
  Grid& g = statementGrid(mesh);
  hat->attach(&g);
  result->attach(&g);
  std::fill_n(hat->values.cc, g.nv, 0.0);
  std::fill_n(result->values.cc, g.nv, 0.0);
  ContextScope scope(a, &g);
  for (int t = 0; t < g.nt; ++t)
    for (int j = 0; j < 3; ++j) {
      const int p = g.number(g.t[t].v[j]);
      const GridVertex& v = g.v[p];
      double lambda[3] = {0, 0, 0};
      lambda[j] = 1;
      a.SetPoint(1, v.x, v.y, v.where, lambda, p, j, t);
      hat->values[p] = 1;
      // Evaluated before it is added: e may read result itself.
      const double value = e->eval();
      result->values[p] += value;
      // Lowered again so that the next corner finds the hat at 0 everywhere else.
      hat->values[p] = 0;
    }
}
