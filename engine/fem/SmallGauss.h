#pragma once
#include <cmath>

#include "fem/blocks.h"

// Writes the notice of a replaced subpivot of a small Gauss solve.
void reportSmallGaussSubpivot();

// Direct solve with an N x N block: Crout factors of a copy of the block (lower part with its
// diagonal, unit upper part). A diagonal pivot below 1e-20 in size that divides upper entries is
// replaced by 1e-20, with a notice for every such entry. The factors are kept so that solving with many
// right-hand sides factorises once; every solve repeats the notices its factorisation would print.
template <class R, int N>
class SmallGauss {
public:
  explicit SmallGauss(const MatN<R, N>& d) : lu_(d) {
    R* a = lu_.m;
    for (int r = 0; r < N; ++r) {
      for (int c = 0; c <= r; ++c) a[r * N + c] -= dot(r, c, c);
      // The replaced pivot is also the one the substitution divides by, so that a block with a
      // vanishing leading entry still yields a finite solution.
      if (r < N - 1 && std::fabs(a[r * N + r]) < R(1e-20)) {
        a[r * N + r] = R(1e-20);
        subpivots_ += N - 1 - r;
      }
      for (int c = r + 1; c < N; ++c) a[r * N + c] = (a[r * N + c] - dot(r, c, r)) / a[r * N + r];
    }
  }

  VectN<R, N> solve(VectN<R, N> b) const {
    for (int t = 0; t < subpivots_; ++t) reportSmallGaussSubpivot();
    const R* a = lu_.m;
    for (int r = 0; r < N; ++r) {
      R s = 0;
      for (int c = 0; c < r; ++c) s += a[r * N + c] * b.v[c];
      b.v[r] = (b.v[r] - s) / a[r * N + r];
    }
    for (int r = N - 2; r >= 0; --r) {
      R s = 0;
      for (int c = r + 1; c < N; ++c) s += a[r * N + c] * b.v[c];
      b.v[r] -= s;
    }
    return b;
  }

  // D^-1 S, solving with each column of S in turn.
  MatN<R, N> solve(const MatN<R, N>& s) const {
    MatN<R, N> x;
    for (int c = 0; c < N; ++c) {
      VectN<R, N> col;
      for (int r = 0; r < N; ++r) col.v[r] = s.m[r * N + c];
      col = solve(col);
      for (int r = 0; r < N; ++r) x.m[r * N + c] = col.v[r];
    }
    return x;
  }

private:
  // Sum over k < kend of L(r,k) U(k,c), in ascending k.
  R dot(int r, int c, int kend) const {
    R s = 0;
    for (int k = 0; k < kend; ++k) s += lu_.m[r * N + k] * lu_.m[k * N + c];
    return s;
  }

  MatN<R, N> lu_;
  int subpivots_ = 0;
};
