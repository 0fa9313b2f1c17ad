#pragma once
#include <vector>

#include "graphics/ColorScale.h"

namespace picture {

struct Point {
  double x = 0, y = 0;
};

// The part of a triangle where a linear function lies in one band of a scale: a convex polygon.
struct BandPiece {
  int band = 0;
  int count = 0;
  Point corners[5];  // a triangle cut by two parallel lines has at most five corners
};

// Appends to pieces the nonempty parts of the triangle p, on which the function is linear with the
// values v at the corners, that lie in each band of s.
void bandPieces(const Point (&p)[3], const double (&v)[3], const ColorScale& s, std::vector<BandPiece>& pieces);

// The segment where the linear function equals level, if the triangle has one. A corner counts as
// above when its value is at least level, so neighbouring triangles agree on their common side.
bool isoline(const Point (&p)[3], const double (&v)[3], double level, Point& a, Point& b);

}  // namespace picture
