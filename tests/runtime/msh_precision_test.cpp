// .msh files keep every digit of the coordinates: vertices 0.05 apart at x = 10000 come back as
// the same doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../lang/session.h"
#include "../support/StructuredMeshes.h"
#include "../support/TempFolder.h"
#include "fem/Grid.h"
#include "runtime/meshexpr.h"

namespace {

TEST(MshPrecision, LargeCoordinatesComeBackExactly) {
  TempFolder folder;
  // The unit square of 20 x 20 cells scaled to cells of 0.05 and moved to (10000, -7000).
  TextMesh m = JitteredSquare(20);
  for (auto& p : m.xy) {
    p[0] = 10000 + p[0];
    p[1] = -7000 + p[1] / 3;
  }
  m.write(folder.file("a.msh"));
  Session s;
  ASSERT_EQ(s.error("mesh th = readmesh(\"a.msh\"); savemesh(\"b.msh\", th); mesh t2 = readmesh(\"b.msh\");"), "");
  const Grid& a = *meshGrid(s.iden("th"));
  const Grid& b = *meshGrid(s.iden("t2"));
  ASSERT_EQ(a.nv, int(m.xy.size()));
  ASSERT_EQ(b.nv, a.nv);
  ASSERT_EQ(b.nt, a.nt);
  for (int i = 0; i < a.nv; ++i) {
    ASSERT_EQ(b.v[i].x, a.v[i].x) << i;
    ASSERT_EQ(b.v[i].y, a.v[i].y) << i;
    EXPECT_EQ(b.v[i].where, a.v[i].where) << i;
  }
  // The vertices are those written: none collapsed.
  double area = 0;
  for (int k = 0; k < b.nt; ++k) area += b.t[k].area;
  EXPECT_NEAR(area, 1.0 / 3, 1e-9);
}

}  // namespace
