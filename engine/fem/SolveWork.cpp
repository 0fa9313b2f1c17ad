/*
 * Evaluates the coefficients of a solve at the points of the assembly and stores them in flat
 * arrays indexed by vec and coef. Each sampler places the CoefficientSource with moveTo and then
 * reads its values, so the move has to come first. Equations and boundary conditions are sampled
 * by separate calls, one equation or unknown q at a time.
 */
#include "fem/SolveWork.h"

#include <algorithm>
#include <cmath>

#include "core/clerror.h"
#include "fem/Grid.h"

SolveWork::SolveWork(const Grid& g, int n)
    : n(n),
      dirichlet(g.nv * n),
      constrained(g.nv * n),
      gbnd1(g.ne * n),
      gbnd2(g.ne * n),
      fmid(g.ne * n),
      cmass(n * n * g.nt),
      clap(n * n * g.nt),
      crobin(n * n * g.ne),
      cdx(n * n * g.nt),
      cdy(n * n * g.nt),
      caniso(n * n * g.nt),
      cdxy(n * n * g.nt),
      cdyx(n * n * g.nt) {}

double requireSelf(double self) {
  // A condition on dx(u) or dy(u) alone has no u to fix.
  if (self == 0) throw ErrorExec(Chaine(" The coefficient of u in a boundary condition is 0: it cannot be imposed"));
  return self;
}

// The test is for exactly 0, so a tiny coefficient passes; the value is returned for use as a
// divisor.
double requireFlux(double flux) {
  if (flux == 0) throw ErrorExec(Chaine(" The coefficient of dnu in a boundary condition is 0: it cannot be imposed"));
  return flux;
}

namespace {

bool listed(std::span<const int> labels, int label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

}  // namespace

// Adds into fmid but assigns the triangle coefficients. A second call for the same q on the same
// object would therefore double the right-hand side.
void SolveWork::sampleEquation(const Grid& g, int q, CoefficientSource& c) {
  for (int i = 0; i < g.nt; ++i) {
    const GridTriangle& t = g.t[i];
    for (int j = 0; j < 3; ++j) {
      // The side from corner j to corner a lies opposite b and is stored as t.e[b]. For j = 2 this
      // gives a = 0, b = 1 and the edge code 30.
      const int a = (j + 1) % 3, b = (j + 2) % 3;
      const GridEdge& e = *t.e[b];
      SamplePoint p{1, (e.in->x + e.out->x) / 2, (e.in->y + e.out->y) / 2, e.where, {}, -1, 10 * (j + 1) + a, i};
      p.lambda[j] = p.lambda[a] = 0.5;
      c.moveTo(p);
      // An inner side is reached once from each of its triangles: values 2 and 4 add up to 0.5*2 +
      // 0.5*4 = 3.
      const double f = c.value(0, Term::rhs);
      // A side between two triangles gets the mean of their values.
      fmid[vec(g.number(&e), q)] += f * (e.left && e.right ? 0.5 : 1.0);
    }
    const double third = 1.0 / 3;
    c.moveTo(SamplePoint{0, (t.v[0]->x + t.v[1]->x + t.v[2]->x) / 3, (t.v[0]->y + t.v[1]->y + t.v[2]->y) / 3, t.where,
                         {third, third, third}, -1, 100, i});
    for (int k = 0; k < n; ++k) {
      auto s = [&](Term::Op op) { return c.value(k, op); };
      const int at = coef(i, q, k);
      cmass[at] = s(Term::self);
      cdx[at] = s(Term::dx);
      cdy[at] = s(Term::dy);
      // The two second derivatives are split into a mean and a half difference, so that clap +
      // caniso restores the dxx part and clap - caniso the dyy part. With sxx = 3 and syy = 1 the
      // parts are 2 and 1.
      const double sxx = s(Term::dxx), syy = s(Term::dyy);
      clap[at] = s(Term::laplace) + (sxx + syy) / 2;
      caniso[at] = (sxx - syy) / 2;
      cdxy[at] = s(Term::dxy);
      cdyx[at] = s(Term::dyx);
    }
  }
}

void SolveWork::sampleRobin(const Grid& g, int q, std::span<const int> labels, CoefficientSource& c) {
  // Offset of the two Gauss points from the midpoint of a unit side; the end weights are about
  // 0.789 and 0.211.
  const double h = 0.5 / std::sqrt(3.0);
  for (int i = 0; i < g.nt; ++i) {
    const GridTriangle& t = g.t[i];
    for (int j = 0; j < 3; ++j) {
      const int a = (j + 1) % 3, b = (j + 2) % 3;
      const GridEdge& e = *t.e[b];
      // Seen once, from the triangle that orients its normal.
      if (e.owner() != &t || !listed(labels, e.where)) continue;
      const int code = 10 * j + a + 10;
      const int edge = g.number(&e);
      SamplePoint p{1, (e.in->x + e.out->x) / 2, (e.in->y + e.out->y) / 2, e.where, {}, -1, code, i};
      p.lambda[j] = p.lambda[a] = 0.5;
      c.moveTo(p);
      const double d = c.value(q, Term::dnu);
      for (int k = 0; k < n; ++k) crobin[coef(edge, q, k)] = c.value(k, Term::self) / d;
      // Gauss points: first the one nearer in, then the one nearer out.
      const int inCorner = e.in == t.v[j] ? j : a;
      // The edge's direction need not follow the triangle's corner order, so the weights are tied
      // to the corner that really is e.in.
      const int outCorner = inCorner == j ? a : j;
      for (int point = 0; point < 2; ++point) {
        const GridVertex& nearEnd = point == 0 ? *e.in : *e.out;
        const GridVertex& farEnd = point == 0 ? *e.out : *e.in;
        // The lambda weights and x, y must describe the same point. The third lambda stays 0
        // because the point is on the side.
        p.lambda[point == 0 ? inCorner : outCorner] = 0.5 + h;
        p.lambda[point == 0 ? outCorner : inCorner] = 0.5 - h;
        p.x = (0.5 + h) * nearEnd.x + (0.5 - h) * farEnd.x;
        p.y = (0.5 + h) * nearEnd.y + (0.5 - h) * farEnd.y;
        c.moveTo(p);
        // Read again at each Gauss point, as the coefficient may vary along the edge.
        const double flux = requireFlux(c.value(q, Term::dnu));
        (point == 0 ? gbnd1 : gbnd2)[vec(edge, q)] = c.value(0, Term::rhs) / flux;
      }
    }
  }
}

void SolveWork::sampleDirichlet(const Grid& g, int q, std::span<const int> labels, CoefficientSource& c) {
  for (int p = 0; p < g.nv; ++p) {
    const GridVertex& v = g.v[p];
    // Every label of the vertex counts: a corner takes the conditions of both of its sides.
    const std::span<const int> own = g.labelsOf(p);
    // Picks the first of the vertex's own labels that is requested, whatever the order of labels:
    // own labels 2, 5 and requested 5, 2 give 2. That label is the one the source sees.
    const auto label = std::find_first_of(own.begin(), own.end(), labels.begin(), labels.end());
    if (label == own.end()) continue;
    c.moveTo(SamplePoint{0, v.x, v.y, *label, {0, 0, 0}, p, -1, -1});
    const double self = requireSelf(c.value(q, Term::self));
    // A later call for the same unknown overwrites the value at a vertex both calls reach.
    dirichlet[vec(p, q)] = c.value(0, Term::rhs) / self;
    constrained[vec(p, q)] = 1;
  }
}
