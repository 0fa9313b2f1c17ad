#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BorderFixture.h"
#include "MeshChecker.h"
#include "core/clerror.h"
#include "mesh/MeshGeom.h"
#include "mesh/QuadTree.h"

using namespace zent;

namespace {

// Restores the engine-wide limit whatever the test does.
struct CapacityLimit {
  explicit CapacityLimit(int32_t most) : saved(maxVertices) { maxVertices = most; }
  ~CapacityLimit() { maxVertices = saved; }
  int32_t saved;
};

}  // namespace

// The generator's own limit bounds every mesh, whatever nbvx asks: a mesh that needs more is an
// execution error naming the limit, raised before the interior is made when the boundary already
// shows it, and the geometry is left with no holder.
TEST(VertexCapacity, BeyondTheGeneratorLimitIsAnExecutionError) {
  const CapacityLimit limit(500);
  Border b;
  b.polygon(UnitSquare(), 1);
  std::unique_ptr<Geometry> G(ConstGeometry(b.data()));
  // Size h on the unit square: B = 4/h boundary vertices and, by Euler's relation for T = A / (sqrt3/4
  // h^2) unit triangles, V = A / (sqrt3/2 h^2) + B/2 + 1 in all.
  struct Case {
    double h;
    int32_t nbvx;
    bool refused;
    const char* needs;
  } cases[] = {
      {0.1, 0, false, ""},           // 137 vertices
      {0.1, INT32_MAX, false, ""},   // a larger nbvx is no capacity
      {0.06, 0, false, ""},          // 355
      {0.05, INT32_MAX, true, ""},   // 503: found while generating
      {0.02, 0, true, "about "},     // 2988: refused before
      {0.001, 0, true, "4000,"},     // the boundary alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    for (int i = 0; i < G->nbv; ++i) G->vertices[i].m = Metric::Isotropic(c.h);
    try {
      const std::unique_ptr<Triangles> th = Triangles::Generate(*G, c.nbvx);
      EXPECT_FALSE(c.refused);
      EXPECT_LE(th->nbv, 500);
      const double expected = 1 / (std::sqrt(3.0) / 2 * c.h * c.h) + 2 / c.h + 1;
      EXPECT_NEAR(th->nbv, expected, 0.1 * expected);
      const auto faults = CheckTriangulation(*th, false);
      EXPECT_TRUE(faults.empty()) << faults.front();
    } catch (const ErrorExec& e) {
      EXPECT_TRUE(c.refused);
      const std::string m = e.what();
      EXPECT_NE(m.find(" Too many vertices: the mesh needs " + std::string(c.needs)), std::string::npos) << m;
      EXPECT_NE(m.find("more than the generator's limit of 500 vertices"), std::string::npos) << m;
    }
    EXPECT_EQ(G->NbRef, 0);
  }
}

// Graded boundaries: the estimate made from the boundary follows the sizes between the borders, so
// a mesh a third over the limit is refused before its interior is made, with a count close to the
// one it has, and a mesh that fits is made.
TEST(VertexCapacity, GradedMeshesAreEstimatedFromTheirSizes) {
  struct Shape {
    const char* what;
    Border border;
  };
  std::vector<Shape> shapes;
  {
    // Five concentric circles of 100 points, of radius 1 to 5: the size grows fivefold outwards.
    Border rings;
    for (int r = 1; r <= 5; ++r) rings.polygon(CirclePoints(100, r), 1);
    shapes.push_back({"rings", rings});
    // The unit square, 200 points along its bottom and 10 along each other side.
    Border square;
    const int first = square.point(0, 0);
    for (int i = 1; i < 200; ++i) square.point(i / 200.0, 0);
    for (const zent::R2& p : std::vector<zent::R2>{{1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}})
      square.point(p.x, p.y);
    const int n = int(square.x.size());
    int last = 0;
    for (int k = 0; k < n; ++k) last = square.segment(first + k, first + (k + 1) % n);
    square.lastEdge.push_back(last);
    shapes.push_back({"graded square", square});
  }
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    std::unique_ptr<Geometry> G(ConstGeometry(shape.border.data()));
    const int32_t count = Triangles::Generate(*G)->nbv;
    {
      const CapacityLimit limit(int32_t(count / 1.35));
      try {
        Triangles::Generate(*G);
        ADD_FAILURE() << "made, " << count << " vertices";
      } catch (const ErrorExec& e) {
        const std::string m = e.what(), about = " Too many vertices: the mesh needs about ";
        ASSERT_NE(m.find(about), std::string::npos) << m;
        EXPECT_NEAR(std::stod(m.substr(m.find(about) + about.size())), count, 0.15 * count) << m;
      }
    }
    const CapacityLimit limit(int32_t(count * 1.02));
    EXPECT_EQ(Triangles::Generate(*G)->nbv, count);
    EXPECT_EQ(G->NbRef, 0);
  }
}

// Growing moves the vertex and triangle arrays: every link into them follows, and the mesh is the
// same one.
TEST(VertexCapacity, GrowingKeepsEveryLinkIntoTheArrays) {
  Border b;
  b.polygon(UnitSquare(), 1);
  std::unique_ptr<Geometry> G(ConstGeometry(b.data()));
  for (int i = 0; i < G->nbv; ++i) G->vertices[i].m = Metric::Isotropic(0.1);
  const std::unique_ptr<Triangles> th = Triangles::Generate(*G);
  th->MakeQuadTree();
  auto corners = [&] {
    std::vector<double> c;
    for (int32_t i = 0; i < th->nbt; ++i)
      for (const Vertex* v : th->triangles[i].v) c.push_back(v ? v->r.x + 3 * v->r.y : -1);
    return c;
  };
  const std::vector<double> before = corners();
  const Vertex* oldVertices = th->vertices;
  const Triangle* oldTriangles = th->triangles;
  const int32_t cap = th->nbvx;
  th->ReserveVertices(int64_t(cap) * 4);
  EXPECT_GE(th->nbvx, cap * 4);
  EXPECT_EQ(th->nbtx, 2 * th->nbvx - 2);
  EXPECT_NE(th->vertices, oldVertices);
  EXPECT_NE(th->triangles, oldTriangles);
  EXPECT_EQ(corners(), before);
  const auto faults = CheckTriangulation(*th, false);
  EXPECT_TRUE(faults.empty()) << faults.front();
  auto inVertices = [&](const Vertex* v) { return v >= th->vertices && v < th->vertices + th->nbv; };
  for (int32_t i = 0; i < th->nbe; ++i)
    for (const Vertex* v : th->edges[i].v) EXPECT_TRUE(inVertices(v)) << i;
  for (int32_t i = 0; i < th->NbVerticesOnGeomEdge; ++i) EXPECT_TRUE(inVertices(th->VerticesOnGeomEdge[i].vertex));
  for (int32_t i = 0; i < th->NbVerticesOnGeomVertex; ++i)
    EXPECT_TRUE(inVertices(th->VerticesOnGeomVertex[i].vertex));
  for (int32_t i = 0; i < th->NbSubDomains; ++i) {
    const Triangle* h = th->subdomains[i].head;
    EXPECT_TRUE(h >= th->triangles && h < th->triangles + th->nbt);
  }
  for (int32_t i = 0; i < th->nbv; ++i) {
    const Vertex& v = th->vertices[i];
    EXPECT_EQ(th->quadtree->FindNearestVertex(v.i.x, v.i.y), &v) << i;
  }
}
