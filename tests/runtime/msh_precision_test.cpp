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
    // The file's vertex order is kept.
    ASSERT_EQ(a.v[i].x, m.xy[i][0]) << i;
    ASSERT_EQ(a.v[i].y, m.xy[i][1]) << i;
    ASSERT_EQ(b.v[i].x, a.v[i].x) << i;
    ASSERT_EQ(b.v[i].y, a.v[i].y) << i;
    EXPECT_EQ(b.v[i].where, a.v[i].where) << i;
  }
  // No triangle collapsed: each keeps the area of its cell half, (1/20)(1/60)/2 before the smooth
  // displacement of the inside vertices, which changes it by less than half.
  for (int k = 0; k < b.nt; ++k) {
    EXPECT_GT(b.t[k].area, 0.5 * (1.0 / 20) * (1.0 / 60) / 2) << k;
  }
}

}  // namespace
