#include "runtime/integrals.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/ContextScope.h"
#include "runtime/PointScope.h"
#include "fem/Grid.h"
#include "fem/Quadrature.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "runtime/derivation.h"
#include "runtime/reflist.h"

Eintegral::Eintegral(const Expr* integrand, const RefItem* refs, const Expr* degree, Analyser* program,
                     int arrayDegree)
    : Expr(std::max({integrand->height(), refs->height, degree ? degree->height() : 0}) + 1),
      integrand(integrand),
      refs(refs),
      degree(degree),
      program(program),
      arrayDegree(arrayDegree) {}

const Expr* Eintegral::d(Derivation&) const { Derivation::refuse("Integrals cannot be differentiated"); }

int Eintegral::degreeAsked() const {
  if (!degree) return 0;
  const double d = degree->eval();
  if (!(d >= 1 && d <= TriangleRule::maxDegree && d == std::floor(d)))
    throw ErrorExec(Chaine((" int: the degree of the quadrature must be a whole number from 1 to " +
                            std::to_string(TriangleRule::maxDegree))
                               .c_str()));
  return static_cast<int>(d);
}

double Eintegral::eval() const {
  const int asked = degreeAsked();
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
    return alongBoundary(s, first, last, asked ? SegmentRule::ofDegree(asked) : SegmentRule::midpoint());
  }
  AssertFail(!(s.nv && s.nt), "t.nv && t.nt", "analyse", __LINE__);
  a.activeMesh = &s;
  const TriangleRule& rule = asked             ? TriangleRule::ofDegree(asked)
                             : arrayDegree > 1 ? TriangleRule::ofDegree(2 * arrayDegree + 1)
                                               : TriangleRule::sideMidpoints();
  if (inLoop && r && r != &s) {
    // The points of the other mesh are mapped once, for the side midpoints only.
    if (&rule != &TriangleRule::sideMidpoints())
      throw ErrorExec(Chaine(" int: over another mesh inside a loop over triangles, only the default rule (degree 2) is available"));
    inRange(*r);
    return fromOtherMesh(*r, first, s);
  }
  inRange(s);
  return overTriangles(s, first, last, rule);
}

// The rule on every edge whose label is listed, seen from its owner triangle: an edge counts once
// however many items match, its samples carry its own label (not that of a corner, which has two),
// and an interior border has the normal on the left of its direction.
double Eintegral::alongBoundary(Grid& s, int first, int last, const SegmentRule& rule) const {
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
      double sum = 0;
      for (const SegmentPoint& p : rule.points) {
        lambda[ia] = p.lambda[0];
        lambda[ib] = p.lambda[1];
        const int onTriangle = a.onTriangle;
        a.SetPoint(1, p.lambda[0] * va.x + p.lambda[1] * vb.x, p.lambda[0] * va.y + p.lambda[1] * vb.y, e.where,
                   lambda, -1, 10 * (ia + 1) + ib, k);
        a.onTriangle = onTriangle;
        sum += p.weight * integrand->eval();
      }
      result += sum * e.length;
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


// A point of a rule inside triangle kt: its label is the triangle's region.
void setInside(Analyser& a, const GridTriangle& t, int kt, const double lambda[3]) {
  double px = 0, py = 0;
  for (int i = 0; i < 3; ++i) {
    px += lambda[i] * t.v[i]->x;
    py += lambda[i] * t.v[i]->y;
  }
  a.SetPoint(1, px, py, t.where, lambda, -1, 100, kt);
}
}  // namespace

// The side midpoints sample with the labels of the sides, as they always have.
double Eintegral::overTriangles(Grid& s, int first, int last, const TriangleRule& rule) const {
  Analyser& a = *program;
  const bool sides = &rule == &TriangleRule::sideMidpoints();
  double result = 0;
  for (int kt = first; kt < last; ++kt) {
    const GridTriangle& t = s.t[kt];
    int k = 0;
    result += rule.integrate(t.area, [&](const TrianglePoint& p) {
      if (sides)
        setSideMiddle(a, t, kt, k++);
      else
        setInside(a, t, kt, p.lambda);
      return integrand->eval();
    });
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
