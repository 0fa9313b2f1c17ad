#pragma once
#include <algorithm>

#include "fem/blocks.h"

// Entry types of a system of n equations: floats for one, MatN/VectN blocks for two to five. The
// coefficient work arrays hold n*n floats per place, row (equation) by row, as a MatN stores them.
template <int N>
struct SystemEntry {
  using Mat = MatN<double, N>;
  using Vec = VectN<double, N>;
  static Mat block(const double* a, int place) {
    Mat m;
    std::copy_n(a + N * N * place, N * N, m.m);
    return m;
  }
  static Vec vector(const double* a, int place) {
    Vec v;
    std::copy_n(a + N * place, N, v.v);
    return v;
  }
  static Mat scaled(const Mat& c, double s) {
    Mat r;
    for (int i = 0; i < N * N; ++i) r.m[i] = c.m[i] * s;
    return r;
  }
  static Vec scaled(const Vec& c, double s) { return c * s; }
  static double& component(Vec& v, int q) { return v.v[q]; }
  static double component(const Vec& v, int q) { return v.v[q]; }
  static double& diagonal(Mat& m, int q) { return m.m[q * N + q]; }
  static double& at(Mat& m, int q, int k) { return m.m[q * N + k]; }
};

template <>
struct SystemEntry<1> {
  using Mat = double;
  using Vec = double;
  static double block(const double* a, int place) { return a[place]; }
  static double vector(const double* a, int place) { return a[place]; }
  static double scaled(double c, double s) { return c * s; }
  static double& component(double& v, int) { return v; }
  static double component(const double& v, int) { return v; }
  static double& diagonal(double& m, int) { return m; }
  static double& at(double& m, int, int) { return m; }
};
