/*
 * Checks the storage of a matrix that keeps, for each row, one unbroken run of columns. Shapes
 * given as literal lists are turned into matrices by matrixOf, then read, copied or refused by the
 * assertions of the matrix and its arrays. The last test derives such a shape from mesh triangles.
 */
#include "FemTestSupport.h"
#include "fem/MatProfile.h"

namespace {

// Row i stores columns jlow[i] to jhigh[i], both included, starting at position rowptr[i]. The
// lists are views: copying a Shape does not copy their elements.
struct Shape {
  const char* name;
  std::initializer_list<int> rowptr, jlow, jhigh;
};

// One triangle (full 3 x 3), and a band of width two.
const Shape kTriangle{"triangle", {0, 3, 6, 9}, {0, 0, 0}, {2, 2, 2}};
const Shape kBand{"band", {0, 2, 5, 8, 10}, {0, 0, 1, 2}, {1, 2, 3, 3}};

// The size comes from jlow alone, so a rowptr or jhigh of the wrong length reaches the constructor
// as it is, which the refusal cases rely on.
MatProfile<double> matrixOf(const Shape& s) {
  return MatProfile<double>(static_cast<int>(s.jlow.size()), ints(s.rowptr), ints(s.jlow), ints(s.jhigh));
}

TEST(MatProfile, Addressing) {
  struct Case {
    const Shape* shape;
    int i, j, position;
  } cases[] = {
      {&kTriangle, 2, 0, 6}, {&kTriangle, 0, 2, 2}, {&kTriangle, 1, 1, 4}, {&kBand, 0, 1, 1},
      {&kBand, 1, 0, 2},     {&kBand, 1, 2, 4},     {&kBand, 2, 1, 5},     {&kBand, 3, 3, 9},
  };
  for (const Case& c : cases) {
    MatProfile<double> m = matrixOf(*c.shape);
    // The position is rowptr[i] + j - jlow[i]; for (3, 3) in the band that is 8 + 3 - 2 = 9.
    EXPECT_EQ(&m(c.i, c.j) - m.cc, c.position) << c.shape->name << " (" << c.i << "," << c.j << ")";
  }
  MatProfile<double> band = matrixOf(kBand);
  EXPECT_EQ(band.nbcoef, 10);
  for (int k = 0; k < band.nbcoef; ++k) EXPECT_EQ(band.cc[k], 0.);
}

TEST(MatProfile, EntriesOutsideTheProfile) {
  MatProfile<double> m = matrixOf(kBand);
  // The first three pairs are inside the 4 x 4 matrix but outside the stored run of their row; the
  // last two have no such row.
  for (auto p : {std::pair{0, 2}, {3, 1}, {2, 0}, {-1, 0}, {4, 3}})
    expectVectAssert([&] { m(p.first, p.second); }, "cc && (i>=0)&&(i<size) && (j>=jlow[i]) && (j<= jhigh[i])");
  m.free();
  // The count survives free, so it doesn't tell whether the entries can still be read.
  EXPECT_EQ(m.nbcoef, 10);
  expectVectAssert([&] { m(0, 0); }, "cc && (i>=0)&&(i<size) && (j>=jlow[i]) && (j<= jhigh[i])");
}

TEST(MatProfile, BlocksAndCopies) {
  MatProfile<MatN<double, 3>> m(3, ints(kTriangle.rowptr), ints(kTriangle.jlow), ints(kTriangle.jhigh));
  EXPECT_EQ(m.nbcoef, 9);
  // Nine blocks of nine 8-byte doubles lie end to end, with no padding.
  EXPECT_EQ(reinterpret_cast<char*>(&m(2, 2) + 1) - reinterpret_cast<char*>(m.cc), 9 * 9 * 8);
  m(1, 2)(0, 1) = 5.;
  MatProfile<MatN<double, 3>> copy(m);
  // Changing the source after the copy shows that the copy owns its coefficients.
  m(1, 2)(0, 1) = 0.;
  EXPECT_EQ(copy(1, 2)(0, 1), 5.);
  EXPECT_EQ(copy.jhigh[0], 2);
}

TEST(MatProfile, InconsistentShapesAreRefused) {
  const char* shapeCheck =
      "(jlow[i]>=0) && (jlow[i]<=i) && (i<=jhigh[i]) && (jhigh[i]<size) && "
      "(rowptr[i+1]==rowptr[i]+jhigh[i]-jlow[i]+1)";
  // The first three shapes break the relation between the lists: in the third, row 1 holds one
  // column, so it should end at 3 and not 4. The last two have a list that is too short and fail
  // in the array's own index check.
  struct Case {
    Shape shape;
    const char* expression;
  } cases[] = {
      {{"jlow after the diagonal", {0, 1, 2}, {1, 1}, {1, 1}}, shapeCheck},
      {{"jhigh beyond the last row", {0, 2, 4}, {0, 1}, {1, 2}}, shapeCheck},
      {{"row starts not matching", {0, 2, 4}, {0, 1}, {1, 1}}, shapeCheck},
      {{"rowptr too short", {0, 2}, {0, 0}, {1, 1}}, "cc&&(i >= 0) && (i < size)"},
      {{"jhigh too short", {0, 2, 4}, {0, 1}, {1}}, "cc&&(i >= 0) && (i < size)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape.name);
    expectVectAssert([&] { matrixOf(c.shape); }, c.expression);
  }
}

TEST(MatProfile, ProfileOfAMeshGraph) {
  // 3 x 2 vertices: 0 1 2 below, 3 4 5 above.
  const Profile split = Profile::ofElements(6, gridTriangles(3, 2), 3);
  // The profile is symmetric. Vertex 3 has no neighbour above 4, yet its row reaches column 5,
  // because row 5 starts at column 1 and so includes (5, 3).
  const int jlow[] = {0, 0, 1, 0, 0, 1}, jhigh[] = {4, 5, 5, 5, 5, 5}, rowptr[] = {0, 5, 11, 16, 22, 28, 33};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(split.jlow[i], jlow[i]) << i;
    EXPECT_EQ(split.jhigh[i], jhigh[i]) << i;
  }
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(split.rowptr[i], rowptr[i]) << i;
  EXPECT_EQ(split.nbcoef, 33);

  const Profile one = Profile::ofElements(3, ints({0, 1, 2}), 3);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(one.rowptr[i], 3 * i);

  // Vertex numbers must stay below the given count of 3.
  expectVectAssert([] { Profile::ofElements(3, ints({0, 1, 3}), 3); }, "(i>=0) && (i<nv)");
}

}  // namespace
