#include "graphics/Contours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/ColorScale.h"

namespace {

using picture::BandPiece;
using picture::ColorScale;
using picture::Point;

double area(const Point* p, int n) {
  double a = 0;
  for (int i = 0; i < n; ++i) a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
  return a / 2;
}

// The plane through the three corners and their values, evaluated at q.
double plane(const Point (&p)[3], const double (&v)[3], Point q) {
  const double d = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  const double l1 = ((q.x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (q.y - p[0].y)) / d;
  const double l2 = ((p[1].x - p[0].x) * (q.y - p[0].y) - (q.x - p[0].x) * (p[1].y - p[0].y)) / d;
  return v[0] + l1 * (v[1] - v[0]) + l2 * (v[2] - v[0]);
}

struct Case {
  Point p[3];
  double v[3];
  int pieces;  // bands the values span on the scale 0 … 20 of 20 bands
};

const Case cases[] = {
    {{{0, 0}, {1, 0}, {0, 1}}, {0.2, 0.4, 0.7}, 1},      // inside band 0
    {{{0, 0}, {1, 0}, {0, 1}}, {0, 20, 10}, 20},         // every band
    {{{0, 0}, {2, 0}, {1, 3}}, {3.5, 7.25, 5.5}, 5},     // bands 3 … 7
    {{{0, 0}, {1, 0}, {0, 1}}, {-5, 25, 1.5}, 20},       // beyond both ends
    {{{0, 0}, {1, 0}, {0, 1}}, {4, 4, 9}, 5},            // a side and a corner on levels
    {{{1, 1}, {3, 1.5}, {2, 4}}, {12.9, 13.1, 13.05}, 2},  // a thin cut near one level
};

TEST(BandPieces, TileTheTriangleAndKeepEachPieceInItsBand) {
  const ColorScale scale(0, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v[0] << " " << c.v[1] << " " << c.v[2]);
    std::vector<BandPiece> pieces;
    picture::bandPieces(c.p, c.v, scale, pieces);
    EXPECT_EQ(int(pieces.size()), c.pieces);
    double total = 0;
    for (const BandPiece& b : pieces) {
      ASSERT_GE(b.count, 3);
      EXPECT_GT(area(b.corners, b.count), 0) << "band " << b.band << " is counter-clockwise and not empty";
      total += area(b.corners, b.count);
      // The end bands also take what lies beyond the scale.
      const double low = b.band == 0 ? -1e9 : b.band, high = b.band == 19 ? 1e9 : b.band + 1;
      for (int i = 0; i < b.count; ++i) {
        const double v = plane(c.p, c.v, b.corners[i]);
        EXPECT_GE(v, low - 1e-9);
        EXPECT_LE(v, high + 1e-9);
      }
    }
    EXPECT_NEAR(total, area(c.p, 3), 1e-12);
  }
}

TEST(Isoline, CrossesTheTriangleWhereThePlaneHasTheLevel) {
  const Point p[3] = {{0, 0}, {4, 0}, {0, 2}};
  const struct {
    double v[3], level;
    bool crosses;
  } lines[] = {{{0, 4, 2}, 1, true}, {{0, 4, 2}, 3.9, true}, {{0, 4, 2}, 4.5, false}, {{1, 1, 1}, 1, false},
               {{0, 4, 2}, 0, false},  // only the lowest corner: it counts as above
               {{0, 4, 2}, 2, true},   // through a corner
               {{-3, 1, 5}, -1, true}};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.level);
    Point a, b;
    ASSERT_EQ(picture::isoline(p, l.v, l.level, a, b), l.crosses);
    if (!l.crosses) continue;
    for (const Point q : {a, b}) {
      EXPECT_NEAR(plane(p, l.v, q), l.level, 1e-12);
      // On a side of the triangle: on an axis or on the hypotenuse x/4 + y/2 = 1.
      EXPECT_TRUE(std::fabs(q.x) < 1e-12 || std::fabs(q.y) < 1e-12 || std::fabs(q.x / 4 + q.y / 2 - 1) < 1e-12);
    }
  }
}

TEST(ColorScale, BandsRunFromBlueToRed) {
  const ColorScale s(-1, 3);
  EXPECT_FALSE(s.flat());
  EXPECT_EQ(s.band(-1), 0);
  EXPECT_EQ(s.band(-7), 0);
  EXPECT_EQ(s.band(3), ColorScale::bands - 1);
  EXPECT_EQ(s.band(1e30), ColorScale::bands - 1);
  EXPECT_EQ(s.band(1), ColorScale::bands / 2);
  EXPECT_EQ(s.band(std::nan("")), -1);
  EXPECT_DOUBLE_EQ(s.level(5), 0);
  EXPECT_DOUBLE_EQ(s.level(ColorScale::bands), 3);
  const picture::Rgb low = ColorScale::color(0), high = ColorScale::color(ColorScale::bands - 1);
  EXPECT_GT(low.b, 0.5 + std::max(low.r, low.g) / 2);
  EXPECT_GT(high.r, 0.5 + std::max(high.g, high.b) / 2);
  EXPECT_EQ(ColorScale::color(-1), ColorScale::missing());
  for (const auto& [low, high] : std::vector<std::pair<double, double>>{
           {2, 2}, {3, 1}, {std::nan(""), 1}, {0, INFINITY}, {1e20, 1e20 * (1 + 1e-15)}}) {
    const ColorScale flat(low, high);
    EXPECT_TRUE(flat.flat()) << low << " " << high;
    EXPECT_TRUE(std::isfinite(flat.level(0)));
    EXPECT_EQ(flat.band(0.5), flat.band(12345.0));
  }
}

}  // namespace
