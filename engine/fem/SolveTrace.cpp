#include "fem/SolveTrace.h"

#include <cstdio>

void tracePivot(float pivot) { std::printf("\t\t pivot=%g\n", pivot); }
void traceVarsolvePivot(float pivot) { std::printf("\t\t pivot= %g\n", pivot); }

namespace {

// Both extremes start from the value at vertex 0.
template <class Component>
void traceComponent(int n, Component value) {
  if (n < 1) return;
  float lo = value(0), hi = lo;
  for (int k = 1; k < n; ++k) {
    const float v = value(k);
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  std::printf("\t min= %g\t max= %g\n", lo, hi);
}

}  // namespace

void traceMinMax(const A<float>& x) {
  traceComponent(x.size, [&](int k) { return x.cc[k]; });
}

template <int N>
void traceMinMax(const A<VectN<float, N>>& x) {
  for (int q = 0; q < N; ++q) traceComponent(x.size, [&](int k) { return x.cc[k].v[q]; });
}

template void traceMinMax<2>(const A<VectN<float, 2>>&);
template void traceMinMax<3>(const A<VectN<float, 3>>&);
template void traceMinMax<4>(const A<VectN<float, 4>>&);
template void traceMinMax<5>(const A<VectN<float, 5>>&);
