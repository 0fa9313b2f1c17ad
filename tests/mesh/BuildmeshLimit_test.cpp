#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../lang/session.h"
#include "mesh/Mesh2.h"

namespace {

// Restores the engine-wide limit whatever the test does.
struct VertexLimit {
  explicit VertexLimit(int32_t most) : saved(zent::maxVertices) { zent::maxVertices = most; }
  ~VertexLimit() { zent::maxVertices = saved; }
  int32_t saved;
};

}  // namespace

// A disc of n border points has h = 2 pi / (n - 1) and, by Euler's relation for unit triangles,
// about pi / (sqrt3/2 h^2) + (n - 1) / 2 + 1 vertices. buildmesh refuses one beyond the generator's
// limit with an execution error naming it: the border alone, the estimate before generating, or the
// count when the limit is reached; the mesh held before stays.
TEST(BuildmeshLimit, BeyondTheGeneratorLimitIsRefused) {
  auto expected = [](int n) {
    const double h = 2 * M_PI / (n - 1);
    return M_PI / (std::sqrt(3.0) / 2 * h * h) + (n - 1) / 2.0 + 1;
  };
  struct Case {
    int points, limit;
    const char* needs;  // "" when meshed
  } cases[] = {{100, 3000, ""},
               {190, 3000, "at least 3001,"},
               {19999, 3000, "19998,"},
               {19999, 10000000, "about "}};
  Session s;
  s.run("border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(c(20)); number a = int(th)(1);");
  const float before = s.value("a");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const VertexLimit limit(c.limit);
    const std::string e = s.error("mesh th = buildmesh(c(" + std::to_string(c.points) + "));");
    s.run("a = int(th)(1);");
    if (!*c.needs) {
      EXPECT_EQ(e, "");
      EXPECT_LT(expected(c.points), c.limit);
      EXPECT_NEAR(s.value("a"), M_PI, 0.01);
      continue;
    }
    EXPECT_GT(expected(c.points), c.limit);
    const std::string prefix = std::string(" Too many vertices: the mesh needs ") + c.needs;
    ASSERT_EQ(e.substr(0, prefix.size()), prefix) << e;
    EXPECT_NE(e.find(", more than the generator's limit of " + std::to_string(c.limit) + " vertices"),
              std::string::npos)
        << e;
    if (c.limit == 10000000) {  // the estimate is the count the border asks
      EXPECT_NEAR(std::stod(e.substr(prefix.size())), expected(c.points), 0.01 * expected(c.points)) << e;
    }
    EXPECT_GT(s.value("a"), before);  // the c(100) mesh stays
    EXPECT_NEAR(s.value("a"), M_PI, 0.01);
  }
}
