#pragma once
#include <cstdint>

namespace zent {

// Real positions and vectors.
struct R2 {
  double x = 0, y = 0;
  constexpr R2() = default;
  constexpr R2(double a, double b) : x(a), y(b) {}
  constexpr R2 operator+(const R2& o) const { return {x + o.x, y + o.y}; }
  constexpr R2 operator-(const R2& o) const { return {x - o.x, y - o.y}; }
  constexpr R2 operator-() const { return {-x, -y}; }
  constexpr R2 operator*(double c) const { return {x * c, y * c}; }
  constexpr R2 operator/(double c) const { return {x / c, y / c}; }
  R2& operator+=(const R2& o) { x += o.x; y += o.y; return *this; }
  R2& operator-=(const R2& o) { x -= o.x; y -= o.y; return *this; }
  constexpr double operator,(const R2& o) const { return x * o.x + y * o.y; }  // dot product
  constexpr R2 perp() const { return {-y, x}; }
};
constexpr R2 operator*(double c, const R2& v) { return v * c; }
constexpr double cross(const R2& a, const R2& b) { return a.x * b.y - a.y * b.x; }

// Integer grid coordinates (0 .. 2^23). Every product of two differences stays below 2^49, so
// determinants and dot products are exact in 64 bits.
using Icoor1 = int32_t;
using Icoor2 = int64_t;

struct I2 {
  Icoor1 x = 0, y = 0;
  constexpr I2() = default;
  constexpr I2(Icoor1 a, Icoor1 b) : x(a), y(b) {}
  constexpr bool operator==(const I2&) const = default;
};

// Twice the signed area of (a, b, c); positive when counter-clockwise.
constexpr Icoor2 det(const I2& a, const I2& b, const I2& c) {
  return Icoor2(b.x - a.x) * Icoor2(c.y - a.y) - Icoor2(c.x - a.x) * Icoor2(b.y - a.y);
}
// (b - a) . (c - a)
constexpr Icoor2 dot(const I2& a, const I2& b, const I2& c) {
  return Icoor2(b.x - a.x) * Icoor2(c.x - a.x) + Icoor2(b.y - a.y) * Icoor2(c.y - a.y);
}

}  // namespace zent
