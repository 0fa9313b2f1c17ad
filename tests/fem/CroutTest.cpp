#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "FemTestSupport.h"
#include "fem/Crout.h"
#include "fem/SmallGauss.h"

namespace {

// Scalar view of entries, so that one set of helpers serves scalars and blocks.
template <class T>
struct Entry;
template <>
struct Entry<double> {
  static constexpr int N = 1;
  static double& at(double& a, int, int) { return a; }
};
template <int K>
struct Entry<MatN<double, K>> {
  static constexpr int N = K;
  static double& at(MatN<double, K>& a, int r, int c) { return a.m[r * K + c]; }
};

// Dense description of a scalar system, laid on a profile.
MatProfile<double> profileMatrix(const std::vector<std::vector<double>>& dense, std::initializer_list<int> jlow,
                                std::initializer_list<int> jhigh) {
  const int n = static_cast<int>(dense.size());
  A<int> lo = ints(jlow), hi = ints(jhigh), rowptr(n + 1);
  for (int i = 0; i < n; ++i) rowptr[i + 1] = rowptr[i] + hi[i] - lo[i] + 1;
  MatProfile<double> m(n, rowptr, lo, hi);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (j >= lo[i] && j <= hi[i])
        m(i, j) = dense[i][j];
      else
        EXPECT_EQ(dense[i][j], 0.) << "entry outside the profile";
    }
  return m;
}

// L U multiplied out as a dense scalar matrix (blocks expanded): L from the entries on and left of
// the diagonal, U from those right of it with identity diagonal blocks.
template <class T>
std::vector<std::vector<double>> productOfFactors(MatProfile<T>& m) {
  constexpr int N = Entry<T>::N;
  const int n = m.size * N;
  std::vector<std::vector<double>> l(n, std::vector<double>(n)), u(n, std::vector<double>(n)), a(n, std::vector<double>(n));
  for (int i = 0; i < m.size; ++i)
    for (int j = m.jlow[i]; j <= m.jhigh[i]; ++j)
      for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) (j <= i ? l : u)[i * N + r][j * N + c] = Entry<T>::at(m(i, j), r, c);
  for (int i = 0; i < n; ++i) u[i][i] = 1;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      if (l[i][k] != 0)
        for (int j = 0; j < n; ++j) a[i][j] += l[i][k] * u[k][j];
  return a;
}

TEST(Crout, SmallSystemsWithExactAnswers) {
  // The pivots are the diagonal of L: 2, 3/2, 4/3 for the tridiagonal matrix; 4, 17/4, ... for the
  // full one; rows without upper entries report none.
  struct Case {
    const char* name;
    std::vector<std::vector<double>> a;
    std::initializer_list<int> jlow, jhigh;
    double pivot;
  } cases[] = {
      {"spd tridiagonal", {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}, {0, 0, 1}, {1, 2, 2}, 1.5},
      {"non-symmetric full", {{4, 1, 2}, {3, 5, 1}, {1, 2, 6}}, {0, 0, 0}, {2, 2, 2}, 4.},
      {"lower only", {{2, 0}, {1, 4}}, {0, 0}, {0, 1}, 1e9},
      {"one by one", {{4}}, {0}, {0}, 1e9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatProfile<double> m = profileMatrix(c.a, c.jlow, c.jhigh);
    EXPECT_FLOAT_EQ(factoriseProfile(m), c.pivot);
    const auto lu = productOfFactors(m);
    for (std::size_t i = 0; i < c.a.size(); ++i)
      for (std::size_t j = 0; j < c.a.size(); ++j) EXPECT_NEAR(lu[i][j], c.a[i][j], 1e-14) << i << " " << j;
  }
}

TEST(Crout, FactorsAreLeftInTheProfile) {
  // [[2,-1],[-1,2]] = L U with L = [[2,0],[-1,1.5]], U = [[1,-0.5],[0,1]].
  MatProfile<double> m = profileMatrix({{2, -1}, {-1, 2}}, {0, 0}, {1, 1});
  factoriseProfile(m);
  EXPECT_EQ(m(0, 0), 2.);
  EXPECT_EQ(m(0, 1), -0.5);
  EXPECT_EQ(m(1, 0), -1.);
  EXPECT_EQ(m(1, 1), 1.5);
}

TEST(Crout, VanishingScalarPivot) {
  // The zero pivot of row 0 divides its upper entry by 1e-9.
  MatProfile<double> m = profileMatrix({{0, 1e-12}, {0, 3}}, {0, 0}, {1, 1});
  EXPECT_EQ(factoriseProfile(m), 0.);
  EXPECT_FLOAT_EQ(m(0, 1), 1e-3);
}

TEST(Crout, RefusesAMatrixWithoutEntries) {
  MatProfile<double> m = profileMatrix({{1, 0}, {0, 1}}, {0, 0}, {1, 1});
  m.free();
  expectVectAssert([&] { factoriseProfile(m); }, "cc || !size");
}

// A random non-symmetric, diagonally dominant matrix on the profile of a small grid mesh: the
// neighbour pairs get random entries, the rest of the profile stays zero.
template <class T>
class GridSystem : public ::testing::Test {
protected:
  using E = Entry<T>;
  static constexpr int N = E::N;

  GridSystem() : triangles_(gridTriangles(6, 5)), matrix_(Profile::ofElements(30, triangles_, 3)) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-1., 1.);
    for (int t = 0; t < triangles_.size; t += 3)
      for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) {
          T& e = matrix_(triangles_[t + a], triangles_[t + c]);
          for (int r = 0; r < N; ++r)
            for (int s = 0; s < N; ++s) E::at(e, r, s) = u(gen) + (a == c && r == s ? 20. : 0.);
        }
  }

  A<int> triangles_;
  MatProfile<T> matrix_;
};

using EntryTypes =
    ::testing::Types<double, MatN<double, 2>, MatN<double, 3>, MatN<double, 4>, MatN<double, 5>>;
TYPED_TEST_SUITE(GridSystem, EntryTypes);

TYPED_TEST(GridSystem, FactorsMultiplyBackToTheMatrix) {
  MatProfile<TypeParam> original(this->matrix_);
  const double pivot = factoriseProfile(this->matrix_);
  EXPECT_GT(pivot, 10.);
  EXPECT_LT(pivot, 1e9);
  const auto lu = productOfFactors(this->matrix_);
  constexpr int N = TestFixture::N;
  for (int i = 0; i < 30 * N; ++i)
    for (int j = 0; j < 30 * N; ++j) {
      const int bi = i / N, bj = j / N;
      const bool stored = original.jlow[bi] <= bj && bj <= original.jhigh[bi];
      const double a = stored ? TestFixture::E::at(original(bi, bj), i % N, j % N) : 0.;
      EXPECT_NEAR(lu[i][j], a, 1e-12) << i << " " << j;
    }
}

// Factors straight from their defining sums, entry by entry.
void referenceCrout(MatProfile<double>& m) {
  for (int i = 0; i < m.size; ++i)
    for (int j = m.jlow[i]; j <= m.jhigh[i]; ++j) {
      double s = 0;
      for (int k = m.jlow[i]; k < std::min(i, j); ++k)
        if (m.jlow[k] <= j && j <= m.jhigh[k]) s += m(i, k) * m(k, j);
      const double v = m(i, j) - s;
      const double d = m(i, i);
      m(i, j) = j <= i ? v : v / (std::fabs(d) < 1e-9 ? 1e-9 : d);
    }
}

TEST(Crout, FactorsFollowTheDefiningSums) {
  // Shuffled vertex numbers give rows of very different reach.
  A<int> triangles = gridTriangles(7, 6);
  std::vector<int> number(42);
  for (int v = 0; v < 42; ++v) number[v] = v;
  std::mt19937 gen(11);
  std::shuffle(number.begin(), number.end(), gen);
  for (int k = 0; k < triangles.size; ++k) triangles[k] = number[triangles[k]];
  MatProfile<double> m(Profile::ofElements(42, triangles, 3));
  std::uniform_real_distribution<double> u(-1., 1.);
  for (int k = 0; k < m.nbcoef; ++k) m.cc[k] = u(gen);
  for (int i = 0; i < 42; ++i) m(i, i) += 8.;
  MatProfile<double> expected(m);
  referenceCrout(expected);
  factoriseProfile(m);
  for (int k = 0; k < m.nbcoef; ++k) EXPECT_EQ(m.cc[k], expected.cc[k]) << k;
}

// Two-row block system with a vanishing diagonal block in row 0.
template <int K>
MatProfile<MatN<double, K>> twoRows(const MatN<double, K>& d0, const MatN<double, K>& s01, double d1) {
  MatProfile<MatN<double, K>> m(2, ints({0, 2, 4}), ints({0, 0}), ints({1, 1}));
  m(0, 0) = d0;
  m(0, 1) = s01;
  for (int r = 0; r < K; ++r) m(1, 1)(r, r) = d1;
  return m;
}

template <int K>
MatN<double, K> identity(double s = 1.) {
  MatN<double, K> d;
  for (int r = 0; r < K; ++r) d(r, r) = s;
  return d;
}

TEST(Crout, BlockPivotFloors) {
  {
    // Zero 2x2 pivot block: taken as 1e-9 I, so U = S / 1e-9; reported size 0.
    auto m = twoRows<2>(MatN<double, 2>{}, identity<2>(2e-9), 1.);
    EXPECT_EQ(factoriseProfile(m), 0.);
    EXPECT_FLOAT_EQ(m(0, 1)(0, 0), 2.);
    EXPECT_FLOAT_EQ(m(0, 1)(1, 1), 2.);
    EXPECT_EQ(m(0, 1)(0, 1), 0.);
  }
  {
    // Singular 2x2 pivot of size 4: the determinant is floored at 1e-20.
    MatN<double, 2> ones;
    for (double& v : ones.m) v = 1.;
    auto m = twoRows<2>(ones, identity<2>(1e-20), 1.);
    EXPECT_EQ(factoriseProfile(m), 4.);
    EXPECT_FLOAT_EQ(m(0, 1)(0, 0), 1.);
    EXPECT_FLOAT_EQ(m(0, 1)(0, 1), -1.);
  }
  {
    // Zero 4x4 pivot: 1e-9 I as well, through the small Gauss solve.
    auto m = twoRows<4>(MatN<double, 4>{}, identity<4>(3e-9), 1.);
    EXPECT_EQ(factoriseProfile(m), 0.);
    for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(m(0, 1)(r, r), 3.);
  }
}

// The 3x3 permutation that swaps the first two unknowns: its leading entry vanishes.
MatN<double, 3> swapFirstTwo() {
  MatN<double, 3> p;
  p(0, 1) = p(1, 0) = p(2, 2) = 1.;
  return p;
}

std::string repeated(const std::string& line, int times) {
  std::string s;
  for (int k = 0; k < times; ++k) s += line;
  return s;
}

TEST(Crout, SmallGaussSubpivot) {
  const SmallGauss<double, 3> gauss(swapFirstTwo());
  testing::internal::CaptureStdout();
  const MatN<double, 3> inverse = gauss.solve(identity<3>());
  const std::string out = testing::internal::GetCapturedStdout();
  // One notice per upper entry of the replaced pivot (two), for each of the three columns.
  EXPECT_EQ(out, repeated("small Gauss subpivot1e-20\n", 6));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(inverse(r, c), swapFirstTwo()(r, c), 1e-6) << r << c;
}

TEST(Crout, SmallGaussInvertsBlocks) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-1., 1.);
  MatN<double, 5> d;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) d(r, c) = u(gen) + (r == c ? 4. : 0.);
  const MatN<double, 5> product = d * SmallGauss<double, 5>(d).solve(identity<5>());
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_NEAR(product(r, c), r == c ? 1. : 0., 1e-6);
}

TEST(Crout, SubpivotNoticesOfABlockSystem) {
  // Row 0 holds the permutation pivot: forming U(0,1) solves with its three columns (6 notices); the
  // pivot of row 1 is well away from zero.
  auto m = twoRows<3>(swapFirstTwo(), identity<3>(1.), 4.);
  MatProfile<MatN<double, 3>> original(m);
  testing::internal::CaptureStdout();
  const double pivot = factoriseProfile(m);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, repeated("small Gauss subpivot1e-20\n", 6));
  EXPECT_EQ(pivot, 3.);
  // The replaced subpivot is 1e-20 in place of 0: L U is the matrix to within that.
  const auto lu = productOfFactors(m);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const double a = (j / 3 >= i / 3) ? original(i / 3, j / 3)(i % 3, j % 3) : 0.;
      EXPECT_NEAR(lu[i][j], a, 1e-6) << i << " " << j;
    }
}

}  // namespace
