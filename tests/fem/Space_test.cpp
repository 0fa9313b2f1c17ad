#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "GridFixtures.h"
#include "fem/Element.h"
#include "fem/Space.h"

namespace {

std::unique_ptr<Grid> Lattice(int k) {
  auto g = GridOf(KernelMesh(LatticePoints(k)));
  g->prepare(1);
  return g;
}

}  // namespace

// Every basis function is 1 at its own node and 0 at the others; the functions add up to 1 and
// their barycentric slopes match difference quotients.
TEST(Element, ShapesAreNodalAndSlopesMatchDifferences) {
  for (const Element* e : Element::all()) {
    SCOPED_TRACE(e->keyword);
    ASSERT_EQ(int(e->nodes.size()), e->count());
    double phi[Element::kMaxLocal];
    for (int n = 0; n < e->count(); ++n) {
      e->shape(e->nodes[n].data(), phi);
      for (int i = 0; i < e->count(); ++i) EXPECT_NEAR(phi[i], i == n ? 1 : 0, 1e-15) << n << " " << i;
    }
    const double l[3] = {0.2, 0.3, 0.5};
    e->shape(l, phi);
    double sum = 0;
    for (int i = 0; i < e->count(); ++i) sum += phi[i];
    EXPECT_NEAR(sum, 1, 1e-15);
    double d[Element::kMaxLocal][3];
    e->shapeSlopes(l, d);
    const double h = 1e-6;
    for (int j = 0; j < 3; ++j) {
      double lp[3] = {l[0], l[1], l[2]}, lm[3] = {l[0], l[1], l[2]};
      lp[j] += h;
      lm[j] -= h;
      double fp[Element::kMaxLocal], fm[Element::kMaxLocal];
      e->shape(lp, fp);
      e->shape(lm, fm);
      for (int i = 0; i < e->count(); ++i) EXPECT_NEAR(d[i][j], (fp[i] - fm[i]) / (2 * h), 1e-8);
    }
  }
}

// P2 on the 4x4 lattice: vertices then edges; every edge's degree of freedom sits at its middle and
// is shared by its triangles; a quadratic is exact from its values at the support points.
TEST(Space, P2NumbersVerticesThenEdgesAndInterpolatesQuadratics) {
  auto g = Lattice(4);
  const Space s(*g, Element::p2());
  EXPECT_EQ(s.size(), g->nv + g->ne);
  const auto f = [](double x, double y) { return 1 + 2 * x - y + 3 * x * x - x * y + 0.5 * y * y; };
  for (int k = 0; k < g->nt; ++k) {
    const GridTriangle& t = g->t[k];
    const LocalDofs d = s.dofs(k);
    ASSERT_EQ(d.count, 6);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(d[c], g->number(t.v[c]));
      EXPECT_EQ(d[3 + c], g->nv + g->number(t.e[c]));
      const std::array<double, 2> m = s.point(d[3 + c]);
      EXPECT_DOUBLE_EQ(m[0], (t.v[(c + 1) % 3]->x + t.v[(c + 2) % 3]->x) / 2);
      EXPECT_DOUBLE_EQ(m[1], (t.v[(c + 1) % 3]->y + t.v[(c + 2) % 3]->y) / 2);
    }
    const double l[3] = {0.1, 0.6, 0.3};
    double phi[Element::kMaxLocal], dx[Element::kMaxLocal], dy[Element::kMaxLocal];
    Element::p2().shape(l, phi);
    Element::p2().gradients(barycentricGradients(t), l, dx, dy);
    double v = 0, gx = 0, gy = 0;
    for (int i = 0; i < 6; ++i) {
      const std::array<double, 2> p = s.point(d[i]);
      v += phi[i] * f(p[0], p[1]);
      gx += dx[i] * f(p[0], p[1]);
      gy += dy[i] * f(p[0], p[1]);
    }
    const double x = l[0] * t.v[0]->x + l[1] * t.v[1]->x + l[2] * t.v[2]->x;
    const double y = l[0] * t.v[0]->y + l[1] * t.v[1]->y + l[2] * t.v[2]->y;
    EXPECT_NEAR(v, f(x, y), 1e-12);
    EXPECT_NEAR(gx, 2 + 6 * x - y, 1e-12);
    EXPECT_NEAR(gy, -1 - x + y, 1e-12);
  }
  for (int l = 0; l < g->ne; ++l) {
    const LocalDofs d = s.dofs(g->e[l]);
    ASSERT_EQ(d.count, 3);
    EXPECT_EQ(d[0], g->number(g->e[l].in));
    EXPECT_EQ(d[1], g->number(g->e[l].out));
    EXPECT_EQ(d[2], g->nv + l);
  }
}

// The pattern couples exactly the degrees of freedom sharing a triangle; P1 gives the vertex graph.
TEST(Space, PatternCouplesDegreesOfFreedomSharingATriangle) {
  auto g = Lattice(4);
  for (const Element* e : Element::all()) {
    SCOPED_TRACE(e->keyword);
    const Space s(*g, *e);
    std::vector<std::set<int>> rows(s.size());
    for (int d = 0; d < s.size(); ++d) rows[d].insert(d);
    for (int k = 0; k < g->nt; ++k)
      for (int i : s.dofs(k))
        for (int j : s.dofs(k)) rows[i].insert(j);
    const SparsePattern p = s.pattern();
    ASSERT_EQ(p.n, s.size());
    for (int d = 0; d < s.size(); ++d)
      EXPECT_EQ(std::set<int>(p.col.begin() + p.rowptr[d], p.col.begin() + p.rowptr[d + 1]), rows[d]) << d;
  }
  // Taylor-Hood: (P2, P1) numbered one after the other, the blocks coupled.
  const Space th[] = {Space(*g, Element::p2()), Space(*g, Element::p1())};
  const SparsePattern p = systemPattern(th);
  EXPECT_EQ(p.n, 2 * g->nv + g->ne);
  EXPECT_GE(p.find(0, g->nv + g->ne), 0);
  EXPECT_GE(p.find(g->nv + g->ne, 0), 0);
}
