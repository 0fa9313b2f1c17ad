#pragma once
#include "core/VectCheck.h"

// Blocks of the coupled systems: one VectN per vertex for the unknowns, one MatN per profile entry.

template <class R, int N>
struct VectN {
  static_assert(N >= 2 && N <= 5, "systems have two to five equations");
  R v[N] = {};

  R& operator[](int i) {
    vectCheck((i < N) && (i >= 0), "(i< N)&&(i>=0)");
    return v[i];
  }
  const R& operator[](int i) const {
    vectCheck((i < N) && (i >= 0), "(i< N)&&(i>=0)");
    return v[i];
  }

  VectN& operator+=(const VectN& b) {
    for (int i = 0; i < N; ++i) v[i] += b.v[i];
    return *this;
  }
  VectN& operator-=(const VectN& b) {
    for (int i = 0; i < N; ++i) v[i] -= b.v[i];
    return *this;
  }
  VectN& operator*=(R s) {
    for (int i = 0; i < N; ++i) v[i] *= s;
    return *this;
  }
  friend VectN operator+(VectN a, const VectN& b) { return a += b; }
  friend VectN operator-(VectN a, const VectN& b) { return a -= b; }
  friend VectN operator*(VectN a, R s) { return a *= s; }
  friend VectN operator*(R s, VectN a) { return a *= s; }
};

// N x N block stored row by row: entry (i, j) at m[i*N + j].
template <class R, int N>
struct MatN {
  static_assert(N >= 2 && N <= 5, "systems have two to five equations");
  R m[N * N] = {};

  R& operator()(int i, int j) {
    vectCheck((i < N) && (i >= 0) && (j < N) && (j >= 0), "(i< N)&&(i>=0)&&(j< N)&&(j>=0)");
    return m[i * N + j];
  }
  const R& operator()(int i, int j) const {
    vectCheck((i < N) && (i >= 0) && (j < N) && (j >= 0), "(i< N)&&(i>=0)&&(j< N)&&(j>=0)");
    return m[i * N + j];
  }

  MatN& operator+=(const MatN& b) {
    for (int i = 0; i < N * N; ++i) m[i] += b.m[i];
    return *this;
  }
  MatN& operator-=(const MatN& b) {
    for (int i = 0; i < N * N; ++i) m[i] -= b.m[i];
    return *this;
  }
  friend MatN operator+(MatN a, const MatN& b) { return a += b; }
  friend MatN operator-(MatN a, const MatN& b) { return a -= b; }

  // c(i,j) = sum over k ascending of a(i,k)*b(k,j); the k loop sits outside the j loop so that the
  // row of the result is formed as vector operations without reordering any sum.
  friend MatN operator*(const MatN& a, const MatN& b) {
    MatN c;
    for (int i = 0; i < N; ++i)
      for (int k = 0; k < N; ++k)
        for (int j = 0; j < N; ++j) c.m[i * N + j] += a.m[i * N + k] * b.m[k * N + j];
    return c;
  }
  friend VectN<R, N> operator*(const MatN& a, const VectN<R, N>& x) {
    VectN<R, N> y;
    for (int i = 0; i < N; ++i)
      for (int k = 0; k < N; ++k) y.v[i] += a.m[i * N + k] * x.v[k];
    return y;
  }
};

static_assert(sizeof(MatN<double, 2>) == 32 && sizeof(MatN<double, 5>) == 200);
static_assert(sizeof(VectN<double, 3>) == 24);
