#include "runtime/integrals.h"

#include <algorithm>

#include "runtime/ContextScope.h"
#include "runtime/PointScope.h"
#include "fem/Grid.h"
#include "fem/TriangleRule.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "runtime/derivation.h"
#include "runtime/reflist.h"

Eintegral::Eintegral(const Expr* integrand, const RefItem* refs, Analyser* program, int degree)
    : Expr(std::max(integrand->height(), refs->height) + 1),
      integrand(integrand),
      refs(refs),
      program(program),
      degree(degree) {}

const Expr* Eintegral::d(Derivation&) const { Derivation::refuse("Integrals cannot be differentiated"); }

double Eintegral::eval() const {
  Analyser& a = *program;
  Grid& s = *listGrid(refs);
  // Inside an assembly loop: its triangle only.
  const bool inLoop = a.onTriangle != 0;
  const int first = inLoop ? a.triangle : 0, last = inLoop ? a.triangle + 1 : s.nt;
  Grid* r = a.activeMesh;
  const PointScope point(a);
  const ContextScope scope(a, &s);
  const auto inRange = [first, last](const Grid& g) {
    if (first < 0 || last > g.nt) throw ErrorExec(Chaine(" int: the current triangle is not in the mesh"));
  };
  if (!refs->isMesh()) {
    if (inLoop && r != &s)
      throw ErrorExec(Chaine("Can't use different meshes in an integral inside a varPDE "));
    inRange(s);
    return alongBoundary(s, first, last);
  }
  AssertFail(!(s.nv && s.nt), "t.nv && t.nt", "analyse", __LINE__);
  a.activeMesh = &s;
  if (inLoop && r && r != &s) {
    inRange(*r);
    return fromOtherMesh(*r, first, s);
  }
  inRange(s);
  return degree > 1 ? byRule(s, first, last) : overTriangles(s, first, last);
}

// Midpoint rule on every edge whose label is listed, seen from its owner triangle: an edge counts once
// however many items match, its samples carry its own label (not that of a corner, which has two),
// and an interior border has the normal on the left of its direction.
double Eintegral::alongBoundary(Grid& s, int first, int last) const {
  Analyser& a = *program;
  double result = 0;
  for (int k = first; k < last; ++k) {
    const GridTriangle& t = s.t[k];
    for (int j = 0; j < 3; ++j) {
      const GridEdge& e = *t.e[j];
      if (e.owner() != &t || !anyMatches(refs, e.where)) continue;
      const int ia = (j + 1) % 3, ib = (j + 2) % 3;
      const GridVertex& va = *t.v[ia];
      const GridVertex& vb = *t.v[ib];
      double lambda[3];
      lambda[j] = 0;
      lambda[ia] = lambda[ib] = 0.5;
      const int onTriangle = a.onTriangle;
      a.SetPoint(1, (va.x + vb.x) * 0.5, (va.y + vb.y) * 0.5, e.where, lambda, -1, 10 * (ia + 1) + ib, k);
      a.onTriangle = onTriangle;
      result += integrand->eval() * e.length;
    }
  }
  return result;
}

namespace {
// The sample at the middle of side (k, k+1) of triangle kt, with the label of that side.
void setSideMiddle(Analyser& a, const GridTriangle& t, int kt, int k) {
  const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
  const GridVertex& p = *t.v[k];
  const GridVertex& q = *t.v[k1];
  double lambda[3];
  lambda[k] = lambda[k1] = 0.5;
  lambda[k2] = 0;
  a.SetPoint(1, (p.x + q.x) * 0.5, (p.y + q.y) * 0.5, t.e[k2]->where, lambda, -1, 10 * (k + 1) + k1, kt);
}
}  // namespace

// Side-midpoint rule: exact for quadratic integrands.
double Eintegral::overTriangles(Grid& s, int first, int last) const {
  Analyser& a = *program;
  double result = 0;
  for (int kt = first; kt < last; ++kt) {
    const GridTriangle& t = s.t[kt];
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
      setSideMiddle(a, t, kt, k);
      sum += integrand->eval();
    }
    result += sum * t.area / 3;
  }
  return result;
}

double Eintegral::byRule(Grid& s, int first, int last) const {
  Analyser& a = *program;
  const std::span<const RulePoint> rule = triangleRule(2 * degree + 1);
  double result = 0;
  for (int kt = first; kt < last; ++kt) {
    const GridTriangle& t = s.t[kt];
    double sum = 0;
    for (const RulePoint& r : rule) {
      double x = 0, y = 0;
      for (int i = 0; i < 3; ++i) {
        x += r.lambda[i] * t.v[i]->x;
        y += r.lambda[i] * t.v[i]->y;
      }
      a.SetPoint(1, x, y, t.where, r.lambda, -1, 100, kt);
      sum += r.weight * integrand->eval();
    }
    result += sum * t.area;
  }
  return result;
}

double Eintegral::fromOtherMesh(Grid& r, int k, Grid& s) const {
  Analyser& a = *program;
  r.mapOldGrid(s);
  const A<int>& codes = r.oldpoints[k];
  double result = 0;
  for (int m = 1; m <= codes[0]; ++m) {
    const int b = codes[m] / 3;
    const GridTriangle& t = s.t[b];
    setSideMiddle(a, t, b, codes[m] % 3);
    result += integrand->eval() * t.area / 3;
  }
  return result;
}
