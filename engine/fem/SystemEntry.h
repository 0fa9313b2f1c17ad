#pragma once
#include <algorithm>

#include "fem/blocks.h"

// Entry types of a system of n equations: floats for one, MatN/VectN blocks for two to five. The
// coefficient work arrays hold n*n floats per place, row (equation) by row, as a MatN stores them.
template <int N>
struct SystemEntry {
  using Mat = MatN<float, N>;
  using Vec = VectN<float, N>;
  static Mat block(const float* a, int place) {
    Mat m;
    std::copy_n(a + N * N * place, N * N, m.m);
    return m;
  }
  static Vec vector(const float* a, int place) {
    Vec v;
    std::copy_n(a + N * place, N, v.v);
    return v;
  }
  static Mat scaled(const Mat& c, float s) {
    Mat r;
    for (int i = 0; i < N * N; ++i) r.m[i] = c.m[i] * s;
    return r;
  }
  static Vec scaled(const Vec& c, float s) { return c * s; }
  static float& component(Vec& v, int q) { return v.v[q]; }
  static float& diagonal(Mat& m, int q) { return m.m[q * N + q]; }
  static float& at(Mat& m, int q, int k) { return m.m[q * N + k]; }
};

template <>
struct SystemEntry<1> {
  using Mat = float;
  using Vec = float;
  static float block(const float* a, int place) { return a[place]; }
  static float vector(const float* a, int place) { return a[place]; }
  static float scaled(float c, float s) { return c * s; }
  static float& component(float& v, int) { return v; }
  static float& diagonal(float& m, int) { return m; }
  static float& at(float& m, int, int) { return m; }
};
