#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GridFixtures.h"

namespace {

std::unique_ptr<Grid> Square(int k) {
  auto g = GridOf(KernelMesh(LatticePoints(k)));
  g->prepare(1);
  return g;
}

// A constant velocity field.
struct Velocity {
  Velocity(const Grid& g, double u, double v) : U(g.nv, u), V(g.nv, v) {}
  A<double> U, V;
};

std::array<double, 2> Position(const Grid& g, int t, const double l[3]) {
  std::array<double, 2> p{0, 0};
  for (int k = 0; k < 3; ++k) {
    p[0] += l[k] * g.t[t].v[k]->x;
    p[1] += l[k] * g.t[t].v[k]->y;
  }
  return p;
}

// Triangle containing (x, y) with its barycentric coordinates.
int Containing(const Grid& g, double x, double y, double l[3]) {
  for (int t = 0; t < g.nt; ++t) {
    const GridTriangle& tr = g.t[t];
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      const GridVertex &a = *tr.v[(k + 1) % 3], &b = *tr.v[(k + 2) % 3];
      // The cross product is twice the signed area spanned by (x, y) and the side opposite corner
      // k, so this ratio is the weight of corner k.
      l[k] = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / (2.0 * tr.area);
      // Strict, so a point on an edge or vertex matches no triangle and the search ends with -1.
      inside = inside && l[k] > 0;
    }
    if (inside) return t;
  }
  return -1;
}

TEST(Characteristics, WalkStopsInsideAtTheBoundaryOrWithoutVelocity) {
  auto g = Square(5);
  double third[3];
  // Off every lattice line, so that no path below meets a vertex.
  const int start = Containing(*g, 2.3, 2.6, third);
  ASSERT_GE(start, 0);
  const auto centre = Position(*g, start, third);
  struct Case {
    double u, v;
    double dt;
    Grid::WalkEnd status;
  };
  using enum Grid::WalkEnd;
  for (const Case& c : {Case{0, 0, 1, noVelocity}, Case{1, 0, 0.01, inside}, Case{1, 0.5, 1.5, inside},
                        Case{1, 0, 50, leavesDomain}}) {
    Velocity w(*g, c.u, c.v);
    // Fresh copies for each case, because the walk updates the weights, the remaining time and the
    // triangle in place.
    double l[3] = {third[0], third[1], third[2]};
    double dt = c.dt;
    int t = start;
    EXPECT_EQ(g->walkCharacteristic(w.U, w.V, l, dt, t), c.status) << c.u << " " << c.dt;
    EXPECT_NEAR(l[0] + l[1] + l[2], 1, 1e-9);
    const auto p = Position(*g, t, l);
    if (c.status == noVelocity) {
      EXPECT_EQ(t, start);
      EXPECT_EQ(p, centre);
    } else if (c.status == inside) {
      // The foot of the characteristic: backwards along the velocity for the whole time.
      EXPECT_NEAR(p[0], centre[0] - c.u * c.dt, 1e-6);
      EXPECT_NEAR(p[1], centre[1] - c.v * c.dt, 1e-6);
      EXPECT_EQ(dt, 0);
    } else {
      // Stopped where the step that would cross x = 0 started, inside the square.
      EXPECT_GE(p[0], 0);
      EXPECT_LT(p[0], 1);
      EXPECT_NEAR(p[1], centre[1], 1e-6);
      // Time is left over: reaching x = 0 from about 2.3 at unit speed uses only a fraction of the
      // 50.
      EXPECT_GT(dt, 0);
    }
  }
}

// The lattice [0,4]^2 with its interior points moved, so that its sides take many directions.
std::unique_ptr<Grid> JitteredSquare() {
  std::vector<zent::R2> p = LatticePoints(5);
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> shift(-0.3, 0.3);
  for (zent::R2& q : p)
    if (q.x > 0 && q.x < 4 && q.y > 0 && q.y < 4) q = zent::R2(q.x + shift(gen), q.y + shift(gen));
  auto g = GridOf(KernelMesh(p));
  g->prepare(1);
  return g;
}

// Start points of triangle t in barycentric coordinates: its corners, points on its sides, points
// off a side or off a corner by 1e-7 to 1e-4 inwards.
std::vector<std::array<double, 3>> StartPoints() {
  std::vector<std::array<double, 3>> s;
  for (int j = 0; j < 3; ++j) {
    const int a = (j + 1) % 3, b = (j + 2) % 3;
    std::array<double, 3> corner{0, 0, 0};
    corner[j] = 1;
    s.push_back(corner);
    for (double along : {0.5, 0.3}) {
      std::array<double, 3> l{};
      l[a] = along;
      l[b] = 1 - along;
      s.push_back(l);
    }
    for (double off : {1e-7, 1e-6, 1e-5, 1e-4}) {
      std::array<double, 3> side{}, nearCorner{}, onSideNearCorner{};
      side[j] = off;
      side[a] = 0.4 * (1 - off);
      side[b] = 0.6 * (1 - off);
      nearCorner[j] = 1 - off;
      nearCorner[a] = nearCorner[b] = off / 2;
      onSideNearCorner[j] = 1 - off;
      onSideNearCorner[a] = off;
      for (const auto& l : {side, nearCorner, onSideNearCorner}) s.push_back(l);
    }
  }
  return s;
}

// From every start point in every triangle that holds it, a constant velocity carries the point
// to its foot P - dt (u, v), the walk ending inside there.
TEST(Characteristics, WalkFromAnyStartPointReachesTheFoot) {
  struct Field {
    double u, v;
  };
  // Along the lattice's sides and diagonals, and across them.
  const Field fields[] = {{1, 0}, {0, -1}, {1, 1}, {-1, 1}, {0.3, -0.7}, {-0.9, -0.2}};
  const double dt = 0.45, margin = 1e-3;
  const std::vector<std::array<double, 3>> starts = StartPoints();
  std::unique_ptr<Grid> grids[] = {Square(5), JitteredSquare()};
  for (const auto& g : grids)
    for (const Field& f : fields) {
      Velocity w(*g, f.u, f.v);
      int walks = 0, wrong = 0;
      std::string first;
      for (int start = 0; start < g->nt; ++start)
        for (const auto& l0 : starts) {
          const auto p = Position(*g, start, l0.data());
          const double fx = p[0] - dt * f.u, fy = p[1] - dt * f.v;
          if (fx < margin || fx > 4 - margin || fy < margin || fy > 4 - margin) continue;
          double l[3] = {l0[0], l0[1], l0[2]};
          double left = dt;
          int t = start;
          const Grid::WalkEnd status = g->walkCharacteristic(w.U, w.V, l, left, t);
          const auto q = Position(*g, t, l);
          ++walks;
          if (status != Grid::WalkEnd::inside || std::hypot(q[0] - fx, q[1] - fy) > 1e-9) {
            if (!wrong++)
              first = "from (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ") in triangle " +
                      std::to_string(start) + " to (" + std::to_string(q[0]) + ", " + std::to_string(q[1]) +
                      "), status " + std::to_string(int(status));
          }
        }
      EXPECT_GT(walks, 1000);
      EXPECT_EQ(wrong, 0) << "velocity (" << f.u << ", " << f.v << "), " << wrong << " of " << walks
                          << " walks wrong, first " << first;
    }
}

TEST(Characteristics, VertexFootIsThePointTheVelocityCameFrom) {
  auto g = Square(5);
  Velocity still(*g, 0, 0), right(*g, 1, 0), diagonal(*g, 0.5, -0.5);
  // The foot's position, from its triangle and weights.
  auto foot = [&](const Velocity& w, double dt, int i) {
    int t = -1;
    double l[3];
    EXPECT_TRUE(g->vertexFoot(w.U, w.V, dt, i, t, l)) << i;
    const GridTriangle& k = g->t[t];
    return std::array<double, 2>{l[0] * k.v[0]->x + l[1] * k.v[1]->x + l[2] * k.v[2]->x,
                                 l[0] * k.v[0]->y + l[1] * k.v[1]->y + l[2] * k.v[2]->y};
  };
  for (int i = 0; i < g->nv; ++i) {
    int t = -1;
    double l[3];
    EXPECT_FALSE(g->vertexFoot(still.U, still.V, 0.3, i, t, l)) << i;
    const double x = g->v[i].x, y = g->v[i].y;
    if (x >= 1) {
      const auto r = foot(right, 0.3, i);
      EXPECT_NEAR(r[0], x - 0.3, 1e-5) << i;
      EXPECT_NEAR(r[1], y, 1e-5) << i;
    }
    if (x >= 1 && y <= 3) {
      const auto r = foot(diagonal, 1.2, i);
      EXPECT_NEAR(r[0], x - 0.6, 1e-5) << i;
      EXPECT_NEAR(r[1], y + 0.6, 1e-5) << i;
    }
  }
}

TEST(Characteristics, BackTriangleIsEnteredAgainstTheVelocity) {
  auto g = Square(3);
  Velocity w(*g, 1, 0.25);
  for (int i = 0; i < g->nv; ++i) {
    int t = -1, c = -1;
    const Grid::BackStart status = g->backTriangle(w.U, w.V, i, t, c);
    ASSERT_NE(status, Grid::BackStart::vertexMissing);
    ASSERT_GE(t, 0);
    EXPECT_EQ(g->t[t].v[c], &g->v[i]);
    // A point a little behind the vertex lies in the accepted triangle; none exists on the left side.
    const GridVertex& p = g->v[i];
    const double x = p.x - 1e-3, y = p.y - 0.25e-3;
    // Both velocity components are positive, so only the left and bottom sides can be crossed: (1,
    // 0) gives y = -0.00025.
    const bool behindInside = x >= 0 && y >= 0;
    EXPECT_EQ(status == Grid::BackStart::found, behindInside) << i;
    if (status == Grid::BackStart::found) {
      const GridTriangle& tr = g->t[t];
      for (int k = 0; k < 3; ++k) {
        const GridVertex &a = *tr.v[(k + 1) % 3], &b = *tr.v[(k + 2) % 3];
        const double side = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        EXPECT_GE(side, -1e-12) << i;
      }
    }
  }
}

}  // namespace
