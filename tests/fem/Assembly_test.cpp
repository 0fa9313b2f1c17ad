#include <cmath>
#include <functional>
#include <memory>

#include "GridFixtures.h"
#include "fem/Assembly.h"
#include "fem/LinearSystem.h"

namespace {

// The lattice square [0, k-1]^2, every hull side labelled 1.
std::unique_ptr<Grid> Square(int k) {
  auto g = GridOf(KernelMesh(LatticePoints(k)));
  g->prepare(1);
  return g;
}

// Sets the coefficient of equation q and unknown u to c on every place of a coefficient array.
void Fill(A<double>& c, const SolveWork& w, int places, int q, int u, double value) {
  for (int p = 0; p < places; ++p) c[w.coef(p, q, u)] = value;
}

// sum_j m(i, j) f(j) for every row i.
std::vector<double> Apply(const SystemMatrix<1>& m, const Grid& g, const std::function<double(const GridVertex&)>& f) {
  std::vector<double> r(g.nv);
  const SparsePattern& p = m.pattern;
  for (int i = 0; i < g.nv; ++i)
    for (int k = p.rowptr[i]; k < p.rowptr[i + 1]; ++k) r[i] += m.values[k] * f(g.v[p.col[k]]);
  return r;
}

std::unique_ptr<SystemMatrix<1>> ScalarOn(const Grid& g) {
  return std::make_unique<SystemMatrix<1>>(P1Pattern(g));
}

bool OnHull(const GridVertex& v, int k) { return v.x == 0 || v.y == 0 || v.x == k - 1 || v.y == k - 1; }

TEST(Assembly, ElementMatricesIntegrateTheOperatorsExactly) {
  const int k = 5;
  auto g = Square(k);
  auto supportArea = [&](int i) {
    double s = 0;
    for (const int code : g->cornersAt(i)) s += g->t[code / 3].area;
    return s;
  };
  {  // -laplace: the stiffness matrix annihilates linear functions away from the boundary
    SolveWork lap(*g, 1);
    Fill(lap.clap, lap, g->nt, 0, 0, -1);
    auto m = ScalarOn(*g);
    assembleElements<1>(*m, P1Space(*g), lap);
    const auto ones = Apply(*m, *g, [](const GridVertex&) { return 1.0; });
    const auto xs = Apply(*m, *g, [](const GridVertex& v) { return 3.0 * v.x - 2.0 * v.y; });
    for (int i = 0; i < g->nv; ++i) {
      EXPECT_NEAR(ones[i], 0, 1e-5) << i;
      if (!OnHull(g->v[i], k)) {
        EXPECT_NEAR(xs[i], 0, 1e-4) << i;
        EXPECT_FLOAT_EQ((*m)(i, i), 4) << i;
      }
      for (int k = m->pattern.rowptr[i]; k < m->pattern.rowptr[i + 1]; ++k)
        EXPECT_EQ(m->values[k], (*m)(m->pattern.col[k], i));
    }
  }
  {  // mass: u*v integrates to the area, the diagonal to a sixth of the support
    SolveWork mass(*g, 1);
    Fill(mass.cmass, mass, g->nt, 0, 0, 1);
    auto m = ScalarOn(*g);
    assembleElements<1>(*m, P1Space(*g), mass);
    const auto ones = Apply(*m, *g, [](const GridVertex&) { return 1.0; });
    double total = 0;
    for (int i = 0; i < g->nv; ++i) {
      total += ones[i];
      EXPECT_NEAR(ones[i], supportArea(i) / 3, 1e-6) << i;
      EXPECT_NEAR((*m)(i, i), supportArea(i) / 6, 1e-6) << i;
    }
    EXPECT_NEAR(total, (k - 1) * (k - 1), 1e-4);
  }
  {  // first order: dx(u) tested with phi_i, dy(u) likewise; u = x gives int phi_i
    SolveWork first(*g, 1);
    Fill(first.cdx, first, g->nt, 0, 0, 1);
    Fill(first.cdy, first, g->nt, 0, 0, 2);
    auto m = ScalarOn(*g);
    assembleElements<1>(*m, P1Space(*g), first);
    const auto r = Apply(*m, *g, [](const GridVertex& v) { return double(v.x) + v.y; });
    for (int i = 0; i < g->nv; ++i) EXPECT_NEAR(r[i], 3 * supportArea(i) / 3, 1e-5) << i;
  }
  {  // dxx alone: -(s5+s6) dx dx, so u = y is annihilated and u = x gives the x stiffness
    SolveWork xx(*g, 1);
    for (int t = 0; t < g->nt; ++t) {
      xx.clap[t] = -0.5;  // what sampling makes of dxx = -1
      xx.caniso[t] = -0.5;
    }
    auto m = ScalarOn(*g);
    assembleElements<1>(*m, P1Space(*g), xx);
    const auto ys = Apply(*m, *g, [](const GridVertex& v) { return double(v.y); });
    for (int i = 0; i < g->nv; ++i) EXPECT_NEAR(ys[i], 0, 1e-5) << i;
  }
}

TEST(Assembly, BoundaryTermsFollowTheLabels) {
  const int k = 4;
  auto g = Square(k);
  SolveWork w(*g, 1);
  for (int l = 0; l < g->ne; ++l) w.crobin[l] = 1;
  for (int label : {-1, 1, 7}) {
    auto m = ScalarOn(*g);
    assembleRobin<1>(*m, P1Space(*g), w, label);
    double total = 0;
    for (double c : m->values) total += c;
    EXPECT_NEAR(total, label == 7 ? 0 : 4.0 * (k - 1), 1e-5) << label;
  }
  // g = x + 1 sampled at the Gauss points: the boundary part integrates g phi exactly.
  const double h = 0.5 / std::sqrt(3.0);
  for (int l = 0; l < g->ne; ++l) {
    const GridEdge& e = g->e[l];
    if (!e.where) continue;
    w.gbnd1[l] = ((0.5 + h) * e.in->x + (0.5 - h) * e.out->x + 1);
    w.gbnd2[l] = ((0.5 + h) * e.out->x + (0.5 - h) * e.in->x + 1);
  }
  const SystemVector<1> b = rightHandSide<1>(P1Space(*g), w, -1);
  double weighted = 0, plain = 0;
  for (int i = 0; i < g->nv; ++i) {
    plain += b[i];
    weighted += b[i] * g->v[i].x;
  }
  // Over the four sides of [0,3]^2: int (x+1) = 2*3*(1.5+1) + 3*1 + 3*4; int x(x+1) = 2*(9+4.5) + 0 + 3*12.
  EXPECT_NEAR(plain, 30, 1e-4);
  EXPECT_NEAR(weighted, 63, 1e-3);
}

TEST(Assembly, TriangleRightHandSideIsTheMidpointRule) {
  const int k = 4;
  auto g = Square(k);
  SolveWork w(*g, 1);
  // f = y at the midpoints: int f phi_i summed is int y, weighted by x is int x y.
  for (int l = 0; l < g->ne; ++l) w.fmid[l] = (g->e[l].in->y + g->e[l].out->y) / 2;
  const SystemVector<1> b = rightHandSide<1>(P1Space(*g), w, -1);
  double plain = 0, weighted = 0;
  for (int i = 0; i < g->nv; ++i) {
    plain += b[i];
    weighted += b[i] * g->v[i].x;
  }
  EXPECT_NEAR(plain, 9 * 1.5, 1e-4);
  EXPECT_NEAR(weighted, 1.5 * 1.5 * 9, 1e-3);
}

// A system's unknowns are numbered vertex by vertex, component q of a block at row p*N + q.
TEST(Assembly, ScalarMatrixNumbersUnknownsVertexByVertex) {
  auto g = Square(3);
  SystemMatrix<2> m(P1Pattern(*g));
  for (std::size_t k = 0; k < m.values.size(); ++k)
    for (int c = 0; c < 4; ++c) m.values[k].m[c] = double(10 * k + c);
  const SparseMatrix<double> s = scalarMatrix<2>(m);
  ASSERT_EQ(s.pattern.n, 2 * g->nv);
  EXPECT_EQ(s.pattern.entries(), 4 * m.pattern.entries());
  for (int i = 0; i < g->nv; ++i)
    for (int k = m.pattern.rowptr[i]; k < m.pattern.rowptr[i + 1]; ++k) {
      const int j = m.pattern.col[k];
      for (int q = 0; q < 2; ++q)
        for (int r = 0; r < 2; ++r) EXPECT_EQ(s(2 * i + q, 2 * j + r), m.values[k](q, r)) << i << " " << j;
    }
}

// A system's blocks hold, at (equation, unknown), the scalar matrix of that coefficient.
TEST(Assembly, BlocksCoupleEquationsEntryByEntry) {
  auto g = Square(4);
  SolveWork two(*g, 2), lap(*g, 1), mass(*g, 1);
  Fill(two.clap, two, g->nt, 0, 0, -1);
  Fill(two.clap, two, g->nt, 1, 1, -2);
  Fill(two.cmass, two, g->nt, 1, 0, 3);
  Fill(lap.clap, lap, g->nt, 0, 0, -1);
  Fill(mass.cmass, mass, g->nt, 0, 0, 3);
  for (int l = 0; l < g->ne; ++l) two.crobin[two.coef(l, 0, 1)] = mass.crobin[l] = 1;
  auto m2 = std::make_unique<SystemMatrix<2>>(P1Pattern(*g));
  auto ml = ScalarOn(*g);
  auto mm = ScalarOn(*g);
  auto mr = ScalarOn(*g);
  assembleElements<2>(*m2, P1Space(*g), two);
  assembleRobin<2>(*m2, P1Space(*g), two, -1);
  assembleElements<1>(*ml, P1Space(*g), lap);
  assembleElements<1>(*mm, P1Space(*g), mass);
  assembleRobin<1>(*mr, P1Space(*g), mass, -1);
  for (std::size_t c = 0; c < m2->values.size(); ++c) {
    const MatN<double, 2>& e = m2->values[c];
    EXPECT_DOUBLE_EQ(e(0, 0), ml->values[c]);
    EXPECT_DOUBLE_EQ(e(1, 1), 2 * ml->values[c]);
    EXPECT_DOUBLE_EQ(e(1, 0), mm->values[c]);
    EXPECT_DOUBLE_EQ(e(0, 1), mr->values[c]);
  }
}

}  // namespace
