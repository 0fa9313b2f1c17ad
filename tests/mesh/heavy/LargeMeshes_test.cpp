#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../lang/session.h"
#include "../GridQuality.h"
#include "fem/Grid.h"

namespace {

const Grid& gridOf(Session& s, const char* mesh) { return *static_cast<const Grid*>(s.iden(mesh)->object); }

// A unit mesh of size h over area A has T = A / (sqrt3/4 h^2) triangles; Euler's relation T = 2V - B - 2
// with B boundary vertices gives V.
double UnitMeshVertices(double area, double h, double boundary) {
  return area / (std::sqrt(3.0) / 2 * h * h) + boundary / 2 + 1;
}

}  // namespace

// Meshes far beyond the old fixed capacity: whole domain covered, good angles, the size the boundary
// spacing asks.
TEST(LargeMeshes, SquareAndDiscFromTheirBoundarySpacing) {
  const int side = 400, ring = 2000;
  // The square's sides have side - 1 segments each; the disc's border closes on its first point.
  const double hs = 1.0 / (side - 1);
  const int segments = ring - 1;
  const double hd = 2 * std::sin(M_PI / segments);  // chord
  const double discArea = segments / 2.0 * std::sin(2 * M_PI / segments);  // the inscribed polygon
  struct Case {
    const char* name;
    std::string program;
    double area, vertices;
  } cases[] = {
      {"square",
       "border b(t=0,1){x=t;y=0;}; border r(t=0,1){x=1;y=t;}; border u(t=1,0){x=t;y=1;};"
       "border l(t=1,0){x=0;y=t;}; mesh th = buildmesh(b(" + std::to_string(side) + ")+r(" + std::to_string(side) +
           ")+u(" + std::to_string(side) + ")+l(" + std::to_string(side) + "));",
       1.0, UnitMeshVertices(1.0, hs, 4.0 * (side - 1))},
      {"disc", "border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(c(" + std::to_string(ring) + "));",
       discArea, UnitMeshVertices(discArea, hd, segments)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.run(c.program);
    const Grid& g = gridOf(s, "th");
    const GridQuality q = QualityOf(g);
    RecordProperty(std::string(c.name) + "_vertices", g.nv);
    RecordProperty(std::string(c.name) + "_expected", std::to_string(c.vertices));
    RecordProperty(std::string(c.name) + "_min_angle", std::to_string(q.minAngle));
    EXPECT_GT(q.minAngle, 20);
    EXPECT_EQ(q.negative, 0);
    EXPECT_NEAR(q.area, c.area, 1e-5 * c.area);
    EXPECT_NEAR(g.nv, c.vertices, 0.1 * c.vertices);
  }
}

// The smallest angle of a disc does not fall with its size: at 10^6 vertices it is at least what it
// is at 10^4.
TEST(LargeMeshes, DiscKeepsItsSmallestAngleAtAMillionVertices) {
  double angle[2];
  const int points[2] = {350, 3500};
  for (int k = 0; k < 2; ++k) {
    Session s;
    s.run("border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(c(" + std::to_string(points[k]) + "));");
    const Grid& g = gridOf(s, "th");
    angle[k] = QualityOf(g).minAngle;
    RecordProperty("min_angle_" + std::to_string(g.nv), std::to_string(angle[k]));
    EXPECT_GT(g.nv, 10000 * std::pow(100, k));
  }
  EXPECT_GE(angle[1], angle[0]);
}
