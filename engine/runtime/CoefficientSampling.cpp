#include "runtime/CoefficientSampling.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "runtime/ContextScope.h"
#include "fem/Grid.h"
#include "runtime/SolveList.h"
#include "fem/SolveWork.h"
#include "runtime/TermTable.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "runtime/reflist.h"

namespace {

// The solve's grid and work arrays; a pde or on statement runs only inside its solve.
Grid& solveGrid(const SolveList& list) {
  if (!list.work || !list.grid) throw ErrorExec(Chaine(" 'pde' or 'on' executed outside its 'solve'"));
  if (list.grid->NbRef < 0) AssertFail(true, "NbRef>=0", "problem", __LINE__);
  return *list.grid;
}

// The labels that some vertex of g carries, in increasing order.
std::set<int> labelsOfGrid(const Grid& g) {
  std::set<int> found;
  for (int p = 0; p < g.nv; ++p)
    for (const int l : g.labelsOf(p)) found.insert(l);
  return found;
}

// A condition on a label that the mesh lacks would impose nothing, silently, and most often leave the
// matrix singular: refused, naming the first such label written and the labels there are.
void requireLabels(const Grid& g, const RefItem* labels, const std::vector<int>& wanted) {
  const std::set<int> present = labelsOfGrid(g);
  // The chain runs last-first, like wanted: the last one missing is the first written.
  const RefItem* missing = nullptr;
  int label = 0;
  std::size_t k = 0;
  for (const RefItem* r = labels; !r->isMesh(); r = r->next, ++k)
    if (!present.count(wanted[k])) {
      missing = r;
      label = wanted[k];
    }
  if (!missing) return;
  const std::string number = std::to_string(label);
  const std::string written = missing->label ? number : missing->iden->name;
  std::string message = " on(" + written + "): no boundary edge of the mesh has the label " + number;
  if (!missing->label) message += " of border " + written;
  ErrorExec e(Chaine(message.c_str()));
  std::string listed;
  for (const int l : present) listed += (listed.empty() ? "" : ", ") + std::to_string(l);
  e.hint = Chaine(listed.empty() ? "no boundary edge of this mesh has a label"
                                 : ("the labels on the boundary of this mesh are " + listed).c_str());
  throw e;
}

}  // namespace

void Ipde::execute() const {
  body->execute();
  Grid& g = solveGrid(*list);
  list->stated |= 1 << q;
  SolveWork& w = *list->work;
  const int n = w.n;
  ContextScope scope(a, &g);
  for (int i = 0; i < g.nt; ++i) {
    const GridTriangle& t = g.t[i];
    for (int j = 0; j < 3; ++j) {
      const int c = (j + 1) % 3, b = (j + 2) % 3;
      const GridEdge& e = *t.e[b];
      double lambda[3];
      lambda[j] = lambda[c] = 0.5;
      lambda[b] = 0;
      a.SetPoint(1, (e.in->x + e.out->x) / 2, (e.in->y + e.out->y) / 2, e.where, lambda, -1, 10 * (j + 1) + c, i);
      const double f = terms->value(0, TermTable::rhs);
      // A side between two triangles gets the mean of their values.
      w.fmid[w.vec(g.number(&e), q)] += f * (e.left && e.right ? 0.5 : 1.0);
    }
    const double third[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    a.SetPoint(0, (t.v[0]->x + t.v[1]->x + t.v[2]->x) / 3, (t.v[0]->y + t.v[1]->y + t.v[2]->y) / 3, t.where, third,
               -1, 100, i);
    for (int k = 0; k < n; ++k) {
      auto s = [&](int op) { return terms->value(k, op); };
      const int at = w.coef(i, q, k);
      w.cmass[at] = s(TermTable::self);
      w.cdx[at] = s(TermTable::dx);
      w.cdy[at] = s(TermTable::dy);
      const double sxx = s(TermTable::dxx), syy = s(TermTable::dyy);
      w.clap[at] = s(TermTable::laplace) + (sxx + syy) / 2;
      w.caniso[at] = (sxx - syy) / 2;
      w.cdxy[at] = s(TermTable::dxy);
      w.cdyx[at] = s(TermTable::dyx);
    }
  }
}

void Isur::execute() const {
  solveGrid(*list);
  std::vector<int> wanted;
  for (const RefItem* r = labels; !r->isMesh(); r = r->next) wanted.push_back(r->value());
  requireLabels(*list->grid, labels, wanted);
  if (terms->present(q, TermTable::dnu))
    robin(wanted);
  else
    dirichlet(wanted);
}

void Isur::robin(const std::vector<int>& wanted) const {
  Grid& g = *list->grid;
  SolveWork& w = *list->work;
  ContextScope scope(a, &g);
  const double h = 0.5 / std::sqrt(3.0);
  for (int i = 0; i < g.nt; ++i) {
    const GridTriangle& t = g.t[i];
    for (int j = 0; j < 3; ++j) {
      const int c = (j + 1) % 3, b = (j + 2) % 3;
      const GridEdge& e = *t.e[b];
      // Seen once, from the triangle that orients its normal.
      if (e.owner() != &t || std::find(wanted.begin(), wanted.end(), e.where) == wanted.end()) continue;
      const int code = 10 * j + c + 10;
      const int edge = g.number(&e);
      double lambda[3];
      lambda[j] = lambda[c] = 0.5;
      lambda[b] = 0;
      a.SetPoint(1, (e.in->x + e.out->x) / 2, (e.in->y + e.out->y) / 2, e.where, lambda, -1, code, i);
      const double d = terms->value(q, TermTable::dnu);
      for (int k = 0; k < w.n; ++k) w.crobin[w.coef(edge, q, k)] = terms->value(k, TermTable::self) / d;
      // Gauss points: first the one nearer in, then the one nearer out.
      const int inCorner = e.in == t.v[j] ? j : c;
      const int outCorner = inCorner == j ? c : j;
      for (int point = 0; point < 2; ++point) {
        const GridVertex& nearEnd = point == 0 ? *e.in : *e.out;
        const GridVertex& farEnd = point == 0 ? *e.out : *e.in;
        lambda[point == 0 ? inCorner : outCorner] = 0.5 + h;
        lambda[point == 0 ? outCorner : inCorner] = 0.5 - h;
        a.SetPoint(1, (0.5 + h) * nearEnd.x + (0.5 - h) * farEnd.x, (0.5 + h) * nearEnd.y + (0.5 - h) * farEnd.y,
                   e.where, lambda, -1, code, i);
        const double flux = terms->value(q, TermTable::dnu);
        if (flux == 0) throw ErrorExec(Chaine(" The coefficient of dnu in a boundary condition is 0: it cannot be imposed"));
        const double value = terms->value(0, TermTable::rhs) / flux;
        (point == 0 ? w.gbnd1 : w.gbnd2)[w.vec(edge, q)] = value;
      }
    }
  }
}

void Isur::dirichlet(const std::vector<int>& wanted) const {
  Grid& g = *list->grid;
  SolveWork& w = *list->work;
  ContextScope scope(a, &g);
  const double zero[3] = {0, 0, 0};
  for (int p = 0; p < g.nv; ++p) {
    const GridVertex& v = g.v[p];
    // Every label of the vertex counts: a corner takes the conditions of both of its sides.
    const std::span<const int> labels = g.labelsOf(p);
    const auto label = std::find_first_of(labels.begin(), labels.end(), wanted.begin(), wanted.end());
    if (label == labels.end()) continue;
    a.SetPoint(0, v.x, v.y, *label, zero, p, -1, -1);
    // A condition on dx(u) or dy(u) alone has no u to fix.
    const double self = terms->value(q, TermTable::self);
    if (self == 0) throw ErrorExec(Chaine(" The coefficient of u in a boundary condition is 0: it cannot be imposed"));
    w.dirichlet[w.vec(p, q)] = terms->value(0, TermTable::rhs) / self;
    w.constrained[w.vec(p, q)] = 1;
  }
}
