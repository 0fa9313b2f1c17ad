#pragma once
#include <cstdint>

namespace zent {

class Triangles;

// Triangle of th used to interpolate at (x, y) with weights w on its corners. A point outside the
// domain is projected onto the domain boundary (inside = 0); otherwise inside = 1.
int32_t LocateForInterpolation(Triangles* th, double x, double y, double w[3], int& inside);

// Triangle of th containing (x, y) with barycentric weights w, or -1 outside the domain.
int32_t LocateInside(Triangles* th, double x, double y, double w[3]);

}  // namespace zent
