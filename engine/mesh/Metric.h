#pragma once
#include <cmath>
#include <iosfwd>

#include "mesh/R2.h"

namespace zent {

// Symmetric positive-definite 2x2 matrix [[a11, a21], [a21, a22]]: the length of vectors for the mesh.
struct Metric {
  double a11 = 1, a21 = 0, a22 = 1;
  constexpr Metric() = default;
  constexpr Metric(double a, double b, double c) : a11(a), a21(b), a22(c) {}
  // Isotropic metric of mesh size h.
  static Metric Isotropic(double h) { return {1 / (h * h), 0, 1 / (h * h)}; }

  double operator()(const R2& v) const { return a11 * v.x * v.x + 2 * a21 * v.x * v.y + a22 * v.y * v.y; }
  double length(const R2& v) const { return std::sqrt((*this)(v)); }
  R2 apply(const R2& v) const { return {a11 * v.x + a21 * v.y, a21 * v.x + a22 * v.y}; }
  double det() const { return a11 * a22 - a21 * a21; }
  bool operator==(const Metric&) const = default;
};

// M·v turned a quarter turn counter-clockwise.
inline R2 TurnedNormal(const Metric& m, const R2& v) {
  const R2 mv = m.apply(v);
  return {-mv.y, mv.x};
}

// lambda1 <= lambda2, v the unit eigenvector of lambda1; the other one is (-v.y, v.x).
struct MetricEigen {
  double lambda1 = 0, lambda2 = 0;
  R2 v{1, 0};
  explicit MetricEigen(const Metric& m);
  MetricEigen(double l1, double l2, const R2& v1) : lambda1(l1), lambda2(l2), v(v1) {}
  Metric metric() const;
};

// Mix of metrics with weights summing to 1, interpolating the mesh sizes along the mix's eigenvectors.
Metric Interpolate(double a, const Metric& ma, double b, const Metric& mb);
Metric Interpolate(double a, const Metric& ma, double b, const Metric& mb, double c, const Metric& mc);

// Basis (e1, e2) conjugate for both metrics and the values of M1 relative to M2 along it.
struct SimultaneousReduction {
  double lambda1, lambda2;
  R2 e1, e2;
  SimultaneousReduction(const Metric& m1, const Metric& m2);
};

// m1 becomes the largest metric ellipse inside both unit balls; false when m1 already was.
bool Intersect(Metric& m1, const Metric& m2);

// Length of a vector measured la and lb in the metrics of its two ends, the size varying linearly.
double LengthBetween(double la, double lb);

// Metric length of AB when the metric goes from ma at A to mb at B. Leaves the segment tables
// that AbscissaInterpole may reuse.
double LengthInterpole(const Metric& ma, const Metric& mb, const R2& ab);

// The fraction r of AB whose metric length is s times the whole length.
double AbscissaInterpole(const Metric& ma, const Metric& mb, const R2& ab, double s, bool reuse = false);

std::ostream& operator<<(std::ostream& f, const Metric& m);

}  // namespace zent
