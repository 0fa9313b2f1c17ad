/*
 * Checks the arrays A and Vector and the fixed-size blocks VectN and MatN against hand-worked
 * values and plain loops. Misuse is tested by handing expectVectAssert a call and the text of the
 * condition it must break. Doubles can be compared exactly because the inputs are small integers
 * and halves, whose sums and products here carry no rounding.
 */
#include <cmath>

#include "FemTestSupport.h"
#include "fem/blocks.h"
#include "core/vect.h"

namespace {

TEST(Vect, ConstructionCopyAndResize) {
  A<double> empty;
  A<double> copy(empty);
  EXPECT_EQ(copy.cc, nullptr);
  EXPECT_EQ(copy.size, 0);
  EXPECT_EQ(A<double>(-3).cc, nullptr);

  A<double> zeros(4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(zeros[i], 0.);

  A<double> a(3, 2.5);
  A<double> b(a);
  b[1] = 7.;
  EXPECT_NE(a.cc, b.cc);
  EXPECT_EQ(a[1], 2.5);

  // Resizing to the current size must keep both the block and its values. After growing to 5 only
  // the size is checked, so old contents are not promised here.
  double* storage = b.cc;
  b.resize(3);
  EXPECT_EQ(b.cc, storage);
  EXPECT_EQ(b[1], 7.);
  b.resize(5);
  EXPECT_EQ(b.size, 5);

  A<int> fresh;
  fresh.resize(2);
  EXPECT_EQ(fresh.size, 2);
  fresh.free();
  EXPECT_EQ(fresh.cc, nullptr);
  EXPECT_EQ(fresh.size, 0);
}

TEST(Vect, ClassElementsLiveWithTheArray) {
  // Static because a local class cannot use its function's automatic variables. Copying counts and
  // assignment does not, so b(a) takes the count from 5 to 10 whether elements are
  // copy-constructed or built and then assigned.
  static int alive = 0;
  struct Counted {
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --alive; }
  };
  {
    A<Counted> a(5);
    EXPECT_EQ(alive, 5);
    A<Counted> b(a);
    EXPECT_EQ(alive, 10);
    b.free();
    EXPECT_EQ(alive, 5);
  }
  EXPECT_EQ(alive, 0);
}

TEST(Vect, MinMax) {
  A<double> empty;
  EXPECT_EQ(empty.min(), 1e30);
  EXPECT_EQ(empty.max(), -1e30);
  A<double> a(3);
  a[0] = 2., a[1] = -4., a[2] = 9.;
  EXPECT_EQ(a.min(), -4.);
  EXPECT_EQ(a.max(), 9.);
}

TEST(Vect, FailedChecks) {
  A<double> a(3);
  A<double> none;
  expectVectAssert([&] { a[3]; }, "cc&&(i >= 0) && (i < size)");
  expectVectAssert([&] { a[-1]; }, "cc&&(i >= 0) && (i < size)");
  expectVectAssert([&] { none[0]; }, "cc&&(i >= 0) && (i < size)");
  expectVectAssert([&] { a.init(4); }, "!cc && ssize");
  expectVectAssert([&] { none.init(0); }, "!cc && ssize");
  expectVectAssert([&] { a.resize(0); }, "ssize");
  // -2 is nonzero, so it passes the condition that stopped 0 and fails at the check of cc.
  expectVectAssert([&] { none.init(-2); }, "cc != 0");

  Vector<double> u(3), v(2);
  expectVectAssert([&] { u + v; }, "v1.size == Vector<T>::size");
  expectVectAssert([&] { u = v; }, "v.size==Vector<T>::size");
}

TEST(Vect, VectorArithmetic) {
  Vector<double> u(3, 1.5), v(3);
  v[0] = 1., v[1] = -2., v[2] = 4.;
  Vector<double> w = u + v;
  EXPECT_EQ(w[0], 2.5);
  EXPECT_EQ(w[1], -0.5);
  EXPECT_EQ(w[2], 5.5);
  u = v;
  EXPECT_EQ(u[1], -2.);
  EXPECT_NE(u.cc, v.cc);

  Vector<VectN<double, 2>> p(2), q(2);
  // p[1][1] is not set, so the sum 0 + 3 below relies on elements starting at zero.
  p[1][0] = 1.;
  q[1][0] = 2., q[1][1] = 3.;
  Vector<VectN<double, 2>> r = p + q;
  EXPECT_EQ(r[1][0], 3.);
  EXPECT_EQ(r[1][1], 3.);
}

TEST(Blocks, Arithmetic) {
  MatN<double, 3> a, b;
  VectN<double, 3> x;
  for (int i = 0; i < 3; ++i) {
    x[i] = double(i + 1);
    for (int j = 0; j < 3; ++j) {
      a(i, j) = double(3 * i + j);
      b(i, j) = double(i == j ? 2 : j - i);
    }
  }
  const MatN<double, 3> c = a * b;
  const VectN<double, 3> y = a * x;
  for (int i = 0; i < 3; ++i) {
    double yi = 0;
    for (int j = 0; j < 3; ++j) {
      double cij = 0;
      for (int k = 0; k < 3; ++k) cij += a(i, k) * b(k, j);
      EXPECT_EQ(c(i, j), cij);
      EXPECT_EQ((a + b)(i, j), a(i, j) + b(i, j));
      EXPECT_EQ((a - b)(i, j), a(i, j) - b(i, j));
      yi += a(i, j) * x[j];
    }
    EXPECT_EQ(y[i], yi);
    EXPECT_EQ((x * 2.)[i], 2. * x[i]);
    EXPECT_EQ((x - y)[i], x[i] - y[i]);
  }
  // Worked by hand as 6 - 4 - 10, so a mistake shared with the loop above would still show.
  EXPECT_EQ(c(1, 0), -8.);  // row (3,4,5) times column (2,-1,-2)
}

TEST(Blocks, FailedChecks) {
  VectN<double, 2> v;
  MatN<double, 4> m;
  expectVectAssert([&] { v[2]; }, "(i< N)&&(i>=0)");
  expectVectAssert([&] { v[-1]; }, "(i< N)&&(i>=0)");
  for (auto p : {std::pair{4, 0}, {0, 4}, {-1, 1}, {1, -1}})
    expectVectAssert([&] { m(p.first, p.second); }, "(i< N)&&(i>=0)&&(j< N)&&(j>=0)");
}

}  // namespace
