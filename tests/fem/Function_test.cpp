/*
 * Checks finite element functions on small grids whose values are known in closed form. Values are
 * set at the unknowns, then read back by triangle, vertex or point, and through eval, which
 * follows the current triangle or vertex of an EvalContext when a loop is set there and otherwise
 * locates its arguments. Other tests follow the grid's reference count as functions attach to it,
 * move to another grid or swap contents. A grid's NbRef counts the holders beyond the first, so
 * release destroys it when the count is already 0.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GridFixtures.h"
#include "runtime/CTab.h"
#include "fem/Function.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/evalcontext.h"

namespace {

// The 5x5 lattice on [0,4]^2 with f = x + 2y at the vertices.
struct LinearOnSquare : testing::Test {
  // Taken out of the unique_ptr because the grid is shared by counted references and must end
  // through release, not delete.
  Grid* g = GridOf(KernelMesh(LatticePoints(5))).release();
  EvalContext context;
  // Declared after context, whose address it is given.
  CTab f{nullptr, &context};
  LinearOnSquare() {
    g->prepare(1);
    f.attach(g);
    for (int i = 0; i < g->nv; ++i) f.values[i] = g->v[i].x + 2 * g->v[i].y;
  }
  ~LinearOnSquare() override {
    // f gives up its reference first, so that the release below is the last one.
    f.attach(nullptr);
    g->release();
  }
};

// The unit square cut into two triangles of equal area.
std::unique_ptr<Grid> SplitSquare() {
  auto g = GridOf(KernelMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  g->prepare(1);
  return g;
}

}  // namespace

TEST_F(LinearOnSquare, P1AtAPointInsideAtAVertexAndOutside) {
  struct Case {
    const char* name;
    double x, y, value;
  };
  // A linear function is reproduced exactly by P1, so the formula gives each value. Points outside
  // are moved to the nearest point of the square: (5, 1.5) becomes (4, 1.5), with value 4 + 3 = 7.
  const Case cases[] = {
      {"inside", 1.3, 2.7, 1.3 + 5.4},
      {"at a vertex", 2, 3, 8},
      {"on a side", 1.5, 0, 1.5},
      {"right of the mesh: onto x = 4", 5, 1.5, 7},
      {"above: onto y = 4", 2.5, 6, 10.5},
      {"beyond a corner: the corner", -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(f.valueAtPoint(c.x, c.y), c.value, 1e-4);
    EXPECT_NEAR(f.eval(c.x, c.y), c.value, 1e-4);  // no loop running: located as well
  }
}

TEST_F(LinearOnSquare, P1InALoopOverItsGridUsesTheCurrentTriangleOrVertex) {
  const GridTriangle& t = g->t[5];
  for (int c = 0; c < 3; ++c) {
    // A weight of 1 at corner c and 0 at the others must return the value stored at that corner.
    const double l[3] = {c == 0 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0, c == 2 ? 1.0 : 0.0};
    EXPECT_DOUBLE_EQ(f.valueOnTriangle(5, l[0], l[1], l[2]), f.values[g->number(t.v[c])]);
  }
  // Setting the grid of f as the current one makes eval ignore its arguments. Had (-100, -100)
  // been located, it would give 0, the value at the corner (0, 0).
  context.grid = g;
  context.triangle = 5;
  context.lambda[0] = context.lambda[1] = context.lambda[2] = 1 / 3.0;
  const double centroid = (f.values[g->number(t.v[0])] + f.values[g->number(t.v[1])] + f.values[g->number(t.v[2])]) / 3;
  EXPECT_NEAR(f.eval(-100, -100), centroid, 1e-5);  // the arguments are not used
  // A negative triangle means that the loop runs over vertices, so context.vertex is used.
  context.triangle = -1;
  context.vertex = 7;
  EXPECT_DOUBLE_EQ(f.eval(-100, -100), f.values[7]);
  EXPECT_DOUBLE_EQ(f.valueAtVertex(7), f.values[7]);
}

TEST_F(LinearOnSquare, AttachToItsOwnGridKeepsValuesAndCount) {
  const int before = g->NbRef;
  // The same address afterwards shows that the array was not allocated anew.
  const double* values = f.values.cc;
  f.attach(g);
  EXPECT_EQ(g->NbRef, before);
  EXPECT_EQ(f.values.cc, values);
}

TEST(FunctionSpace, AttachMovesTheFunctionAndItsMeshNameWithCountedReferences) {
  Grid* first = SplitSquare().release();
  Grid* second = GridOf(KernelMesh(LatticePoints(3))).release();
  Iden th("th");
  th.object = first;  // the mesh name holds the first reference of each grid it names
  EvalContext context;
  {
    CTab f(&th, &context);
    EXPECT_THROW(f.eval(0, 0), ErrorExec);  // no values yet
    f.attach(first);
    // The name is the first holder and f the second, hence 1.
    EXPECT_EQ(first->NbRef, 1);
    EXPECT_EQ(f.values.size, 4);
    ++second->NbRef;  // a second name for the new grid
    testing::internal::CaptureStdout();
    // Both f and the name th leave the first grid, which drops its last two references and
    // destroys it; the printed line is how the test sees this.
    f.attach(second);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::StartsWith("\t\tGrid::destroy()"));  // nothing holds the first one
    EXPECT_EQ(th.object, second);
    // The test's own pointer counts 0, the second name 1, and f and th add one each.
    EXPECT_EQ(second->NbRef, 3);
    EXPECT_EQ(f.values.size, 9);
  }
  // f went out of scope and gave back its reference. Three holders remain, so the first two
  // releases bring the count to 0 and the third destroys the grid.
  EXPECT_EQ(second->NbRef, 2);
  second->release();
  second->release();
  testing::internal::CaptureStdout();
  second->release();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::StartsWith("\t\tGrid::destroy()"));
}

TEST(FunctionSpace, TakeSwapsInTheNewValuesAndReleasesTheOldGrid) {
  Grid* old = SplitSquare().release();
  Grid* fresh = SplitSquare().release();
  Function f(Element::p1(), old, old->nv);
  Function computed(Element::p1(), fresh, fresh->nv);
  computed.values[0] = 42;
  // The two functions exchange grid and values, so neither count changes: old is now held by
  // computed as well as by the test, hence NbRef 1.
  f.take(computed);
  EXPECT_EQ(f.g, fresh);
  EXPECT_EQ(f.values[0], 42);
  EXPECT_EQ(computed.g, old);
  EXPECT_EQ(old->NbRef, 1);
  old->release();
  fresh->release();
}

TEST(FunctionSpace, P0ValuesOnTrianglesAtVerticesAndAtPoints) {
  auto g = SplitSquare();
  EvalContext context;
  CTab f(nullptr, &context, Element::p0());
  EXPECT_THROW(f.valueAtPoint(0.5, 0.5), ErrorExec);
  f.attach(g.get());
  ASSERT_EQ(f.values.size, 2);
  f.values[0] = 1;
  // Different values on the two triangles tell which one was read.
  f.values[1] = 3;
  EXPECT_EQ(f.valueOnTriangle(1, 1, 0, 0), 3);
  EXPECT_EQ(f.valueOnTriangle(1, 0.2, 0.3, 0.5), 3);
  for (int i = 0; i < g->nv; ++i) {
    const std::span<const int> corners = g->cornersAt(i);
    // A corner index is 3 * triangle + corner, so dividing by 3 gives the triangle. The ends of
    // the diagonal touch both triangles and get the mean (1 + 3) / 2 = 2.
    const double expected = corners.size() == 2 ? 2 : f.values[corners[0] / 3];
    EXPECT_DOUBLE_EQ(f.valueAtVertex(i), expected) << "vertex " << i;
  }
  const GridTriangle& t = g->t[1];
  const double cx = (t.v[0]->x + t.v[1]->x + t.v[2]->x) / 3, cy = (t.v[0]->y + t.v[1]->y + t.v[2]->y) / 3;
  EXPECT_EQ(f.valueAtPoint(cx, cy), 3);
  EXPECT_EQ(f.eval(cx, cy), 3);
  // Unlike the P1 function above, which takes the value at the nearest point of the mesh, P0 gives
  // 0 here.
  EXPECT_EQ(f.eval(2, 0.5), 0);  // outside the mesh
  context.grid = g.get();
  context.triangle = 0;
  EXPECT_EQ(f.eval(cx, cy), 1);  // the current triangle wins over the point
  f.attach(nullptr);
}

// A quadratic given by its values at the support points of P2 is read back exactly everywhere:
// at the nodes of every triangle, at points, as a gradient and at the vertices.
TEST(FunctionSpace, P2ReadsBackAQuadraticEverywhere) {
  Grid* g = GridOf(KernelMesh(LatticePoints(4))).release();
  g->prepare(1);
  const auto q = [](double x, double y) { return 2 - x + 0.5 * y + x * x - 3 * x * y + 0.25 * y * y; };
  // P2 has one unknown per vertex and one per edge.
  Function f(Element::p2(), g, g->nv + g->ne);
  const Space s = f.space();
  ASSERT_EQ(s.size(), f.values.size);
  for (int d = 0; d < s.size(); ++d) f.values[d] = q(s.point(d)[0], s.point(d)[1]);
  for (int k = 0; k < g->nt; ++k)
    for (const std::array<double, 3>& l : Element::p2().nodes) {
      const GridTriangle& t = g->t[k];
      const double x = l[0] * t.v[0]->x + l[1] * t.v[1]->x + l[2] * t.v[2]->x;
      const double y = l[0] * t.v[0]->y + l[1] * t.v[1]->y + l[2] * t.v[2]->y;
      // The weights are given exactly here, so the tolerance is far tighter than for located
      // points below.
      EXPECT_NEAR(f.valueOnTriangle(k, l[0], l[1], l[2]), q(x, y), 1e-12) << k;
    }
  for (const std::array<double, 2>& p : {std::array<double, 2>{0.3, 0.4}, {1.7, 2.2}, {2.9, 0.1}}) {
    // Located in the generator's integer coordinates: its weights are good to about 1e-7.
    EXPECT_NEAR(f.valueAtPoint(p[0], p[1]), q(p[0], p[1]), 1e-5);
  }
  const double lambda[3] = {0.2, 0.5, 0.3};
  const GridTriangle& t = g->t[4];
  const double x = 0.2 * t.v[0]->x + 0.5 * t.v[1]->x + 0.3 * t.v[2]->x;
  const double y = 0.2 * t.v[0]->y + 0.5 * t.v[1]->y + 0.3 * t.v[2]->y;
  const std::array<double, 2> grad = f.gradient(4, lambda);
  // The derivatives of q by hand: -1 + 2x - 3y in x, and 0.5 - 3x + 0.5y in y.
  EXPECT_NEAR(grad[0], -1 + 2 * x - 3 * y, 1e-12);
  EXPECT_NEAR(grad[1], 0.5 - 3 * x + 0.5 * y, 1e-12);
  const std::vector<double> vertices = f.atVertices();
  ASSERT_EQ(int(vertices.size()), g->nv);
  for (int i = 0; i < g->nv; ++i) EXPECT_DOUBLE_EQ(vertices[i], q(g->v[i].x, g->v[i].y)) << i;
  f.attach(nullptr);
  g->release();
}
