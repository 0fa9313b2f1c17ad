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

// 45 concentric circles of radius 1 to 45, 5000 points each: the size h = 2 pi r / 4999 grows with
// the radius r, and between the circles the mesh follows it linearly, so by Euler's relation the
// mesh needs the integral of 1/h^2 over the disc of radius 45, divided by sqrt3/2, plus half the
// 45 * 4999 boundary vertices: 4999^2 (ln 45 / (2 pi) + 1 / (4 pi)) / (sqrt3/2) + 45 * 4999 / 2,
// about 1.99e7 (the inner disc takes its circle's size). It is refused by its estimate, before the
// interior is made. Points of the inner circle near 45 degrees merge (the tolerance is 1e-5 of the
// box, 9e-4, and the steps 1.26e-3): they make no edge.
TEST(BuildmeshLimit, ManyGradedBordersAreRefusedByTheEstimate) {
  std::string program, calls;
  for (int k = 1; k <= 45; ++k) {
    const std::string r = std::to_string(k), name = "c" + r;
    program += "border " + name + "(t=0,2*pi){x=" + r + "*cos(t);y=" + r + "*sin(t);};";
    calls += (k > 1 ? "+" : "") + name + "(5000)";
  }
  Session s;
  const std::string e = s.error(program + "mesh th = buildmesh(" + calls + ");");
  const std::string prefix = " Too many vertices: the mesh needs about ";
  ASSERT_EQ(e.substr(0, prefix.size()), prefix) << e;
  EXPECT_NE(e.find(", more than the generator's limit of 10000000 vertices"), std::string::npos) << e;
  const double expected =
      4999.0 * 4999 * (std::log(45.0) / (2 * M_PI) + 1 / (4 * M_PI)) / (std::sqrt(3.0) / 2) + 45 * 4999 / 2.0;
  EXPECT_NEAR(std::stod(e.substr(prefix.size())), expected, 0.02 * expected) << e;
}
