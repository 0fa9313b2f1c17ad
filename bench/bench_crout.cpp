// Profile Crout factorisation (the matrix capture's) on the matrix of a P1 Poisson-like problem over a square grid of
// vertices numbered row by row (band width about sqrt of the row count, as after renumbering).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "fem/Crout.h"

namespace {

template <class T>
struct Block {
  static constexpr int N = 1;
  static void set(T& e, double diagonal, double offDiagonal) { e = diagonal + offDiagonal; }
};
template <int K>
struct Block<MatN<double, K>> {
  static constexpr int N = K;
  // Coupled equations: each block is the scalar coefficient on its diagonal plus a weak coupling.
  static void set(MatN<double, K>& e, double diagonal, double offDiagonal) {
    for (int r = 0; r < K; ++r)
      for (int c = 0; c < K; ++c) e.m[r * K + c] = (r == c ? diagonal + offDiagonal : 0.1 * offDiagonal);
  }
};

A<int> gridTriangles(int m) {
  A<int> t(6 * (m - 1) * (m - 1));
  int k = 0;
  for (int y = 0; y + 1 < m; ++y)
    for (int x = 0; x + 1 < m; ++x) {
      const int p = y * m + x;
      for (int v : {p, p + 1, p + m + 1, p, p + m + 1, p + m}) t.cc[k++] = v;
    }
  return t;
}

// Five-point-like operator of the mesh: -1 between neighbours, 6 (the interior degree) plus a small
// mass term on the diagonal, so that boundary rows are dominant as under Dirichlet conditions.
template <class T>
MatProfile<T> poissonMatrix(int m) {
  const A<int> triangles = gridTriangles(m);
  MatProfile<T> a(Profile::ofElements(m * m, triangles, 3));
  for (int t = 0; t < triangles.size; t += 3)
    for (int u = 0; u < 3; ++u)
      for (int v = 0; v < 3; ++v)
        if (u != v) Block<T>::set(a.cc[a.offset(triangles.cc[t + u], triangles.cc[t + v])], 0., -1.);
  for (int i = 0; i < m * m; ++i) Block<T>::set(a.cc[a.offset(i, i)], 6., 0.01);
  return a;
}

// Floating-point operations of one factorisation, N x N block products counting 2 N^3.
template <class T>
double operationCount(const Profile& p) {
  const double n = Block<T>::N, product = 2 * n * n * n;
  double terms = 0, upper = 0;
  for (int i = 0; i < p.size; ++i) {
    for (int k = p.jlow.cc[i]; k < i; ++k) terms += std::min(p.jhigh.cc[k], p.jhigh.cc[i]) - k;
    upper += p.jhigh.cc[i] - i;
  }
  return (terms + upper) * product;
}

template <class T>
void factorise(benchmark::State& state, int rowsPerUnknown) {
  const int m = static_cast<int>(std::lround(std::sqrt(double(state.range(0)) / rowsPerUnknown)));
  const MatProfile<T> pristine = poissonMatrix<T>(m);
  MatProfile<T> a(pristine);
  double pivot = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy_n(pristine.cc, pristine.nbcoef, a.cc);
    state.ResumeTiming();
    pivot = factoriseProfile(a);
    benchmark::DoNotOptimize(a.cc);
  }
  state.counters["rows"] = pristine.size;
  state.counters["entries"] = pristine.nbcoef;
  state.counters["pivot"] = pivot;
  state.counters["flops"] =
      benchmark::Counter(operationCount<T>(pristine) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Crout_Factorise(benchmark::State& state) { factorise<double>(state, 1); }
void BM_Crout_Factorise2x2(benchmark::State& state) { factorise<MatN<double, 2>>(state, 2); }

}  // namespace

// Sizes are scalar unknowns: the 2x2 version has half as many rows.
BENCHMARK(BM_Crout_Factorise)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crout_Factorise2x2)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
