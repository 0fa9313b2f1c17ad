#include <cmath>
#include <functional>
#include <memory>

#include "GridFixtures.h"
#include "fem/Assembly.h"
#include "fem/KeptMatrix.h"

namespace {

// The lattice square [0, k-1]^2, every hull side labelled 1.
std::unique_ptr<Grid> Square(int k) {
  auto g = GridOf(KernelMesh(LatticePoints(k)));
  g->prepare(1);
  return g;
}

// Sets the coefficient of equation q and unknown u to c on every place of a coefficient array.
void Fill(A<float>& c, const SolveWork& w, int places, int q, int u, float value) {
  for (int p = 0; p < places; ++p) c[w.coef(p, q, u)] = value;
}

// sum_j m(i, j) f(j) for every row i.
std::vector<double> Apply(MatProfile<float>& m, const Grid& g, const std::function<double(const GridVertex&)>& f) {
  std::vector<double> r(g.nv);
  for (int i = 0; i < g.nv; ++i)
    for (int j = m.jlow[i]; j <= m.jhigh[i]; ++j) r[i] += m(i, j) * f(g.v[j]);
  return r;
}

bool OnHull(const GridVertex& v, int k) { return v.x == 0 || v.y == 0 || v.x == k - 1 || v.y == k - 1; }

TEST(Assembly, ElementMatricesIntegrateTheOperatorsExactly) {
  const int k = 5;
  auto g = Square(k);
  auto supportArea = [&](int i) {
    double s = 0;
    for (int t = 0; t < g->v[i].nsupp; ++t) s += g->v[i].supp[t]->area;
    return s;
  };
  {  // -laplace: the stiffness matrix annihilates linear functions away from the boundary
    SolveWork lap(*g, 1);
    Fill(lap.clap, lap, g->nt, 0, 0, -1);
    auto m = newMatrixOn<float>(*g);
    assembleElements<1>(*m, *g, lap);
    const auto ones = Apply(*m, *g, [](const GridVertex&) { return 1.0; });
    const auto xs = Apply(*m, *g, [](const GridVertex& v) { return 3.0 * v.x - 2.0 * v.y; });
    for (int i = 0; i < g->nv; ++i) {
      EXPECT_NEAR(ones[i], 0, 1e-5) << i;
      if (!OnHull(g->v[i], k)) {
        EXPECT_NEAR(xs[i], 0, 1e-4) << i;
        EXPECT_FLOAT_EQ((*m)(i, i), 4) << i;
      }
      for (int j = m->jlow[i]; j <= m->jhigh[i]; ++j)
        if (m->jlow[j] <= i && i <= m->jhigh[j]) {
          EXPECT_FLOAT_EQ((*m)(i, j), (*m)(j, i));
        }
    }
  }
  {  // mass: u*v integrates to the area, the diagonal to a sixth of the support
    SolveWork mass(*g, 1);
    Fill(mass.cmass, mass, g->nt, 0, 0, 1);
    auto m = newMatrixOn<float>(*g);
    assembleElements<1>(*m, *g, mass);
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
    auto m = newMatrixOn<float>(*g);
    assembleElements<1>(*m, *g, first);
    const auto r = Apply(*m, *g, [](const GridVertex& v) { return double(v.x) + v.y; });
    for (int i = 0; i < g->nv; ++i) EXPECT_NEAR(r[i], 3 * supportArea(i) / 3, 1e-5) << i;
  }
  {  // dxx alone: -(s5+s6) dx dx, so u = y is annihilated and u = x gives the x stiffness
    SolveWork xx(*g, 1);
    for (int t = 0; t < g->nt; ++t) {
      xx.clap[t] = -0.5f;  // what sampling makes of dxx = -1
      xx.caniso[t] = -0.5f;
    }
    auto m = newMatrixOn<float>(*g);
    assembleElements<1>(*m, *g, xx);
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
    auto m = newMatrixOn<float>(*g);
    assembleRobin<1>(*m, *g, w, label);
    double total = 0;
    for (int c = 0; c < m->nbcoef; ++c) total += m->cc[c];
    EXPECT_NEAR(total, label == 7 ? 0 : 4.0 * (k - 1), 1e-5) << label;
  }
  // g = x + 1 sampled at the Gauss points: the boundary part integrates g phi exactly.
  const double h = 0.5 / std::sqrt(3.0);
  for (int l = 0; l < g->ne; ++l) {
    const GridEdge& e = g->e[l];
    if (!e.where) continue;
    w.gbnd1[l] = float((0.5 + h) * e.in->x + (0.5 - h) * e.out->x + 1);
    w.gbnd2[l] = float((0.5 + h) * e.out->x + (0.5 - h) * e.in->x + 1);
  }
  const SystemVector<1> b = rightHandSide<1>(*g, w, -1);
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
  const SystemVector<1> b = rightHandSide<1>(*g, w, -1);
  double plain = 0, weighted = 0;
  for (int i = 0; i < g->nv; ++i) {
    plain += b[i];
    weighted += b[i] * g->v[i].x;
  }
  EXPECT_NEAR(plain, 9 * 1.5, 1e-4);
  EXPECT_NEAR(weighted, 1.5 * 1.5 * 9, 1e-3);
}

TEST(Assembly, PenaltyReplacesScalarsAndAddsToTheEquationOfASystem) {
  auto g = Square(3);
  SolveWork one(*g, 1), two(*g, 2);
  for (int l = 0; l < g->nt; ++l) {
    one.clap[l] = -1;
    for (int c = 0; c < 4; ++c) two.clap[4 * l + c] = -1;
  }
  one.dirichlet[0] = 2;
  two.dirichlet[two.vec(0, 1)] = 1e-20f;  // the mark of a zero value
  auto m1 = newMatrixOn<float>(*g);
  auto m2 = std::make_unique<SystemMatrix<2>>(g->nv, g->rowptr, g->jlow, g->jhigh);
  assembleElements<1>(*m1, *g, one);
  assembleElements<2>(*m2, *g, two);
  const MatN<float, 2> before = (*m2)(0, 0);
  penalizeMatrix<1>(*m1, one);
  penalizeMatrix<2>(*m2, two);
  EXPECT_EQ((*m1)(0, 0), 1e10f);
  EXPECT_EQ((*m2)(0, 0)(1, 1), before(1, 1) + 1e10f);
  for (int c : {0, 1, 2}) EXPECT_EQ((*m2)(0, 0).m[c], before.m[c]);
  SystemVector<1> b1(g->nv);
  b1[0] = 5;
  SystemVector<2> b2(g->nv);
  b2[0][1] = 5;
  penalizeRhs<1>(b1, one);
  penalizeRhs<2>(b2, two);
  EXPECT_EQ(b1[0], 2e10f);
  EXPECT_FLOAT_EQ(b2[0][1], 5 + 1e-10f);
  EXPECT_EQ(b2[0][0], 0);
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
  auto m2 = std::make_unique<SystemMatrix<2>>(g->nv, g->rowptr, g->jlow, g->jhigh);
  auto ml = newMatrixOn<float>(*g);
  auto mm = newMatrixOn<float>(*g);
  auto mr = newMatrixOn<float>(*g);
  assembleElements<2>(*m2, *g, two);
  assembleRobin<2>(*m2, *g, two, -1);
  assembleElements<1>(*ml, *g, lap);
  assembleElements<1>(*mm, *g, mass);
  assembleRobin<1>(*mr, *g, mass, -1);
  for (int c = 0; c < m2->nbcoef; ++c) {
    const MatN<float, 2>& e = m2->cc[c];
    EXPECT_FLOAT_EQ(e(0, 0), ml->cc[c]);
    EXPECT_FLOAT_EQ(e(1, 1), 2 * ml->cc[c]);
    EXPECT_FLOAT_EQ(e(1, 0), mm->cc[c]);
    EXPECT_FLOAT_EQ(e(0, 1), mr->cc[c]);
  }
}

}  // namespace
