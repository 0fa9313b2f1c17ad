/*
 * Checks what happens to arrays when their mesh is built again or when values pass between meshes.
 * An array keeps its old grid alive until it is assigned again; the assignment moves it to the
 * current mesh. Reference counts and the destruction trace show when the old grid goes.
 */
#include <string>

#include "../lang/session.h"
#include "runtime/CTab.h"
#include "fem/Grid.h"

namespace {

constexpr const char* kSquare =
    "border b(t=0,2){x=t;y=0;}; border r(t=0,2){x=2;y=t;};"
    "border u(t=2,0){x=t;y=2;}; border l(t=2,0){x=0;y=t;};";

// Look the grid up again after a rebuild, as the name then leads to a new one.
const Grid& gridOf(Session& s, const char* mesh) { return *static_cast<const Grid*>(s.iden(mesh)->object); }

TEST(RebuiltMesh, ArraysFollowByInterpolation) {
  Session s;
  s.run(std::string(kSquare) + "mesh th = buildmesh(b(5)+r(5)+u(5)+l(5)); femp1 f = 2*x - y; femp1 k = x;");
  const int before = gridOf(s, "th").nv;
  s.run("mesh th = buildmesh(b(9)+r(9)+u(9)+l(9)); f = f;");
  const Grid& g = gridOf(s, "th");
  EXPECT_GT(g.nv, before);
  const CTab& f = *static_cast<const CTab*>(s.iden("f")->object);
  ASSERT_EQ(f.g, &g);
  EXPECT_EQ(g.NbRef, 1);  // the mesh name and f; k still holds the old grid
  // f is linear, so interpolation between the two meshes reproduces it up to rounding.
  for (int i = 0; i < g.nv; ++i) EXPECT_NEAR(f.values[i], 2 * g.v[i].x - g.v[i].y, 1e-5) << i;
  EXPECT_EQ(s.output().find("Grid::destroy()"), std::string::npos);
  s.run("k = k * 0 + 1;");
  EXPECT_NE(s.output().find("Grid::destroy()"), std::string::npos);  // its last holder moved on
  // The count excludes the first holder: the mesh name, f and k give 2.
  EXPECT_EQ(g.NbRef, 2);
  s.run("number v = int(th)(k);");
  EXPECT_NEAR(s.value("v"), 4, 1e-5);
}

TEST(RebuiltMesh, P0FromAnotherMeshKeepsTheIntegral) {
  Session s;
  s.run(
      "border c(t=0,2*pi){x=cos(t);y=sin(t);};"
      "mesh th = buildmesh(c(20)); femp0 w = x*x + y + 2;"
      "mesh th2 = buildmesh(c(41)); femp0 (th2) v = 0; th v = w;"
      "number a = int(th)(w); number e = int(th2)(v);");
  // The polygons have 19 and 40 sides and areas of about 3.08 and 3.13, so merely sampling w would
  // miss this tolerance.
  EXPECT_NEAR(s.value("e"), s.value("a"), 1e-4 * s.value("a"));
}

TEST(RebuiltMesh, ErrorsOfArraysAndIntegrals) {
  const std::pair<const char*, const char*> cases[] = {
      {"femp1 f = f;", "a finite-element function is used before it has values"},
      {"number z = 1; number v = dx(z);", "Symbolic derivatives Unimplemented"},
      {"mesh t2 = buildmesh(b(3)+r(3)+u(3)+l(3)); number v = int(th)(int(t2, b)(1));",
       "Can't use different meshes in an integral inside a varPDE "},
  };
  for (auto [text, message] : cases) {
    Session s;
    s.run(std::string(kSquare) + "mesh th = buildmesh(b(5)+r(5)+u(5)+l(5));");
    EXPECT_EQ(s.error(text), message) << text;
  }
}

}  // namespace
