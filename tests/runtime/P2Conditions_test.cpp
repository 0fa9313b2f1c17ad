// Boundary conditions of P2 unknowns on a mesh read from a file whose labels come with its vertices:
// a side between a corner of one label and a vertex of another takes one of the two labels, and its
// condition holds at both of its ends as well as at its middle.
#include <gtest/gtest.h>

#include <string>

#include "../lang/session.h"
#include "StructuredMeshes.h"
#include "TempFolder.h"
#include "fem/Grid.h"
#include "runtime/CTab.h"

namespace {

// u = x² + y² is in the P2 space: with exact data on every side the solution is u to rounding, at
// every degree of freedom. The conditions of each case hold on labels 1 (y = 0, y = 1 and their
// corners) and 2 (x = 0, x = 1); the flux uses the outward normal of the sides.
TEST(P2Conditions, AQuadraticIsExactWithDirichletFluxAndRobinSides) {
  const char* cases[] = {
      "on(1, 2) q = x*x + y*y;",
      "on(1) q = x*x + y*y; on(2) dnu(q) = 2*x*nx + 2*y*ny;",
      "on(2) q = x*x + y*y; on(1) dnu(q) = 2*x*nx + 2*y*ny;",
      "on(1) q = x*x + y*y; on(2) q + dnu(q) = x*x + y*y + 2*x*nx + 2*y*ny;",
  };
  TempFolder folder;
  JitteredSquare(4).write(folder.file("m.msh"));
  for (const char* conditions : cases) {
    Session s;
    ASSERT_EQ(s.error(std::string("mesh th = readmesh(\"m.msh\");"
                                  "nx = (x > 1 - 1e-9) - (x < 1e-9); ny = (y > 1 - 1e-9) - (y < 1e-9);"
                                  "femp2 q = 0; solve(q) { pde(q) -laplace(q) = -4; ") +
                      conditions + " };"),
              "")
        << conditions;
    const CTab& q = *static_cast<const CTab*>(s.iden("q")->object);
    const Space space = q.space();
    double worst = 0;
    for (int d = 0; d < space.size(); ++d) {
      const std::array<double, 2> at = space.point(d);
      worst = std::max(worst, std::fabs(q.values[d] - at[0] * at[0] - at[1] * at[1]));
    }
    EXPECT_LT(worst, 1e-12) << conditions;
  }
}

}  // namespace
