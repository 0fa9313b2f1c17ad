#pragma once
#include <cmath>

#include "fem/SmallGauss.h"
#include "fem/blocks.h"

// How the factorisation divides by a diagonal entry D, one specialisation per entry type:
//  - size(D): the pivot size reported to the caller;
//  - UpperDivision(D): forms the upper entries D^-1 S, with the floors that keep a vanishing pivot
//    from stopping the factorisation.
template <class T>
struct PivotRules;

template <>
struct PivotRules<double> {
  static double size(double d) { return std::fabs(d); }

  struct UpperDivision {
    explicit UpperDivision(double d) : d_(std::fabs(d) < 1e-9 ? 1e-9 : d) {}
    double operator()(double s) const { return s / d_; }
    double d_;
  };
};

template <class R, int N>
R absoluteSum(const MatN<R, N>& d) {
  R s = 0;
  for (int i = 0; i < N * N; ++i) s += std::fabs(d.m[i]);
  return s;
}

// A block too small to be a pivot is taken as 1e-9 times the identity.
template <class R, int N>
MatN<R, N> flooredPivot(const MatN<R, N>& d) {
  if (!(absoluteSum(d) < R(1e-9))) return d;
  MatN<R, N> f;
  for (int i = 0; i < N; ++i) f.m[i * N + i] = R(1e-9);
  return f;
}

// Closed-form inverse (d11, -d01; -d10, d00) / det, the determinant floored at 1e-20.
template <class R>
MatN<R, 2> closedInverse(const MatN<R, 2>& d) {
  R det = d.m[0] * d.m[3] - d.m[1] * d.m[2];
  if (std::fabs(det) < R(1e-20)) det = R(1e-20);
  MatN<R, 2> inv;
  inv.m[0] = d.m[3] / det;
  inv.m[1] = -d.m[1] / det;
  inv.m[2] = -d.m[2] / det;
  inv.m[3] = d.m[0] / det;
  return inv;
}

template <class R>
struct PivotRules<MatN<R, 2>> {
  using Block = MatN<R, 2>;
  static R size(const Block& d) { return absoluteSum(d); }

  struct UpperDivision {
    explicit UpperDivision(const Block& d) : inv_(closedInverse(flooredPivot(d))) {}
    Block operator()(const Block& s) const { return inv_ * s; }
    Block inv_;
  };
};

template <class R, int N>
  requires(N >= 3)
struct PivotRules<MatN<R, N>> {
  using Block = MatN<R, N>;
  static R size(const Block& d) { return absoluteSum(d); }

  struct UpperDivision {
    explicit UpperDivision(const Block& d) : gauss_(flooredPivot(d)) {}
    Block operator()(const Block& s) const { return gauss_.solve(s); }
    SmallGauss<R, N> gauss_;
  };
};
