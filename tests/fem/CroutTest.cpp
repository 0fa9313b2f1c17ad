#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "FemTestSupport.h"
#include "fem/Crout.h"
#include "fem/SmallGauss.h"

namespace {

// Scalar view of entries and vectors, so that one set of helpers serves floats and blocks.
template <class T>
struct Entry;
template <>
struct Entry<double> {
  static constexpr int N = 1;
  using Vec = double;
  static double& at(double& a, int, int) { return a; }
  static double& at(double& v, int) { return v; }
};
template <int K>
struct Entry<MatN<double, K>> {
  static constexpr int N = K;
  using Vec = VectN<double, K>;
  static double& at(MatN<double, K>& a, int r, int c) { return a.m[r * K + c]; }
  static double& at(VectN<double, K>& v, int r) { return v.v[r]; }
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

TEST(Crout, SmallSystemsWithExactAnswers) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> a;
    std::initializer_list<int> jlow, jhigh;
    std::vector<double> b, x;
    double pivot;
  } cases[] = {
      {"spd tridiagonal", {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}, {0, 0, 1}, {1, 2, 2}, {0, 0, 4}, {1, 2, 3}, 1.5},
      {"non-symmetric full", {{4, 1, 2}, {3, 5, 1}, {1, 2, 6}}, {0, 0, 0}, {2, 2, 2}, {7, 0, 11}, {1, -1, 2}, 4.},
      {"lower only", {{2, 0}, {1, 4}}, {0, 0}, {0, 1}, {2, 9}, {1, 2}, 1e9},
      {"one by one", {{4}}, {0}, {0}, {2}, {0.5}, 1e9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatProfile<double> m = profileMatrix(c.a, c.jlow, c.jhigh);
    A<double> b(static_cast<int>(c.b.size()));
    for (int i = 0; i < b.size; ++i) b[i] = c.b[i];
    EXPECT_FLOAT_EQ(factorAndSolve(m, b, true), c.pivot);
    for (int i = 0; i < b.size; ++i) EXPECT_NEAR(b[i], c.x[i], 1e-6);
  }
}

TEST(Crout, FactorsAreLeftInTheProfile) {
  // [[2,-1],[-1,2]] = L U with L = [[2,0],[-1,1.5]], U = [[1,-0.5],[0,1]].
  MatProfile<double> m = profileMatrix({{2, -1}, {-1, 2}}, {0, 0}, {1, 1});
  A<double> b(2, 1.);
  factorAndSolve(m, b, true);
  EXPECT_EQ(m(0, 0), 2.);
  EXPECT_EQ(m(0, 1), -0.5);
  EXPECT_EQ(m(1, 0), -1.);
  EXPECT_EQ(m(1, 1), 1.5);
}

TEST(Crout, VanishingScalarPivot) {
  // The zero pivot of row 0 divides its upper entry by 1e-9; the forward substitution divides by 0.
  MatProfile<double> m = profileMatrix({{0, 1e-12}, {0, 3}}, {0, 0}, {1, 1});
  A<double> b(2, 1.);
  EXPECT_EQ(factorAndSolve(m, b, true), 0.);
  EXPECT_FLOAT_EQ(m(0, 1), 1e-3);
  EXPECT_TRUE(std::isinf(b[0]) || std::isnan(b[0]));
}

TEST(Crout, ChecksTheRightHandSide) {
  MatProfile<double> m = profileMatrix({{1, 0}, {0, 1}}, {0, 0}, {1, 1});
  A<double> b(3);
  expectVectAssert([&] { factorAndSolve(m, b, true); }, "(cc || !size) && (b.size == size)");
  A<double> two(2);
  m.free();
  expectVectAssert([&] { factorAndSolve(m, two, false); }, "(cc || !size) && (b.size == size)");
}

// A random non-symmetric, diagonally dominant system on the profile of a small grid mesh: the neighbour
// pairs get random entries, the rest of the profile stays zero, and the exact solution is known.
template <class T>
class GridSystem : public ::testing::Test {
protected:
  using E = Entry<T>;
  using V = typename E::Vec;
  static constexpr int N = E::N;

  GridSystem() : triangles_(gridTriangles(6, 5)), matrix_(Profile::ofElements(30, triangles_, 3)), x_(30), b_(30) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-1., 1.);
    for (int t = 0; t < triangles_.size; t += 3)
      for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) {
          T& e = matrix_(triangles_[t + a], triangles_[t + c]);
          for (int r = 0; r < N; ++r)
            for (int s = 0; s < N; ++s) E::at(e, r, s) = u(gen) + (a == c && r == s ? 20. : 0.);
        }
    for (int i = 0; i < 30; ++i)
      for (int r = 0; r < N; ++r) E::at(x_[i], r) = u(gen);
    for (int i = 0; i < 30; ++i)
      for (int r = 0; r < N; ++r) {
        double s = 0;
        for (int j = matrix_.jlow[i]; j <= matrix_.jhigh[i]; ++j)
          for (int c = 0; c < N; ++c) s += double(E::at(matrix_(i, j), r, c)) * E::at(x_[j], c);
        E::at(b_[i], r) = double(s);
      }
  }

  // Largest difference between x and the exact solution.
  double error(A<V>& x) {
    double e = 0;
    for (int i = 0; i < 30; ++i)
      for (int r = 0; r < N; ++r) e = std::max(e, std::fabs(E::at(x[i], r) - E::at(x_[i], r)));
    return e;
  }

  // Largest component of A x - b, with A the matrix before factorisation.
  double residual(MatProfile<T>& a, A<V>& x) {
    double e = 0;
    for (int i = 0; i < 30; ++i)
      for (int r = 0; r < N; ++r) {
        double s = -double(E::at(b_[i], r));
        for (int j = a.jlow[i]; j <= a.jhigh[i]; ++j)
          for (int c = 0; c < N; ++c) s += double(E::at(a(i, j), r, c)) * E::at(x[j], c);
        e = std::max(e, double(std::fabs(s)));
      }
    return e;
  }

  A<int> triangles_;
  MatProfile<T> matrix_;
  A<V> x_, b_;
};

using EntryTypes =
    ::testing::Types<double, MatN<double, 2>, MatN<double, 3>, MatN<double, 4>, MatN<double, 5>>;
TYPED_TEST_SUITE(GridSystem, EntryTypes);

TYPED_TEST(GridSystem, SolvesAndReusesFactors) {
  MatProfile<TypeParam> original(this->matrix_);
  A<typename TestFixture::V> x(this->b_);
  const double pivot = factorAndSolve(this->matrix_, x, true);
  EXPECT_GT(pivot, 10.);
  EXPECT_LT(pivot, 1e9);
  EXPECT_LT(this->error(x), 1e-5);
  EXPECT_LT(this->residual(original, x), 1e-4);

  // A second right-hand side on the kept factors matches a fresh factorisation bit for bit.
  A<typename TestFixture::V> again(this->b_), fresh(this->b_);
  for (int i = 0; i < again.size; ++i) again[i] = again[i] * 3., fresh[i] = fresh[i] * 3.;
  EXPECT_EQ(factorAndSolve(this->matrix_, again, false), 1e9);
  MatProfile<TypeParam> refactored(original);
  factorAndSolve(refactored, fresh, true);
  for (int i = 0; i < again.size; ++i)
    for (int r = 0; r < TestFixture::N; ++r)
      EXPECT_EQ(TestFixture::E::at(again[i], r), TestFixture::E::at(fresh[i], r));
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
  A<double> b(42, 1.);
  factorAndSolve(m, b, true);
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
    A<VectN<double, 2>> b(2);
    EXPECT_EQ(factorAndSolve(m, b, true), 0.);
    EXPECT_FLOAT_EQ(m(0, 1)(0, 0), 2.);
    EXPECT_FLOAT_EQ(m(0, 1)(1, 1), 2.);
    EXPECT_EQ(m(0, 1)(0, 1), 0.);
  }
  {
    // Singular 2x2 pivot of size 4: the determinant is floored at 1e-20.
    MatN<double, 2> ones;
    for (double& v : ones.m) v = 1.;
    auto m = twoRows<2>(ones, identity<2>(1e-20), 1.);
    A<VectN<double, 2>> b(2);
    EXPECT_EQ(factorAndSolve(m, b, true), 4.);
    EXPECT_FLOAT_EQ(m(0, 1)(0, 0), 1.);
    EXPECT_FLOAT_EQ(m(0, 1)(0, 1), -1.);
  }
  {
    // Zero 4x4 pivot: 1e-9 I as well, through the small Gauss solve.
    auto m = twoRows<4>(MatN<double, 4>{}, identity<4>(3e-9), 1.);
    A<VectN<double, 4>> b(2);
    EXPECT_EQ(factorAndSolve(m, b, true), 0.);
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
  // Row 0 holds the permutation pivot: forming U(0,1) solves with its three columns (6 notices) and the
  // forward substitution solves once more (2 notices); the pivot of row 1 is well away from zero.
  auto m = twoRows<3>(swapFirstTwo(), identity<3>(1.), 4.);
  A<VectN<double, 3>> b(2);
  b[0][0] = 1., b[0][2] = 3.;
  testing::internal::CaptureStdout();
  const double pivot = factorAndSolve(m, b, true);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, repeated("small Gauss subpivot1e-20\n", 8));
  EXPECT_EQ(pivot, 3.);
  // [P I; 0 4I] x = b gives x1 = 0 and x0 = P b.
  EXPECT_NEAR(b[0][0], 0., 1e-5);
  EXPECT_NEAR(b[0][1], 1., 1e-5);
  EXPECT_NEAR(b[0][2], 3., 1e-5);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(b[1][r], 0.);
}

}  // namespace
