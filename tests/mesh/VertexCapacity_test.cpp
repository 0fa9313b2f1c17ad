#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "BorderFixture.h"
#include "lang/clerror.h"
#include "mesh/MeshGeom.h"

using namespace zent;

namespace {

// Restores the engine-wide capacity whatever the test does.
struct CapacityLimit {
  explicit CapacityLimit(int32_t most) : saved(maxVertices) { maxVertices = most; }
  ~CapacityLimit() { maxVertices = saved; }
  int32_t saved;
};

}  // namespace

// A capacity beyond the limit is refused before anything is allocated, and the geometry is left with
// no holder; at the limit the mesh is built.
TEST(VertexCapacity, BeyondTheLimitIsRefusedWithErrorMemory) {
  const CapacityLimit limit(500);
  Border b;
  b.polygon(UnitSquare(), 1);
  std::unique_ptr<Geometry> G(ConstGeometry(b.data()));
  struct Case {
    int32_t nbvx;
    bool refused;
  } cases[] = {{500, false}, {501, true}, {INT32_MAX, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nbvx);
    try {
      const std::unique_ptr<Triangles> th = Triangles::Generate(*G, c.nbvx);
      EXPECT_FALSE(c.refused);
      EXPECT_GT(th->nbt, 0);
    } catch (const Error& e) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(e.code, 3);
      EXPECT_NE(std::string(e.what()).find(" Too many vertices for the mesh generator: " + std::to_string(c.nbvx) +
                                           " > 500"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(G->NbRef, 0);
  }
}
