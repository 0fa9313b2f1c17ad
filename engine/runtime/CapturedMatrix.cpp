/*
 * Copies an assembled system from its sparse rows into a profile matrix of N by N blocks, adds the
 * Dirichlet conditions as penalties, factorises it, and flattens the factors into plain arrays for
 * the host. captureIfAsked picks the block size; the result lives per thread and replaces the
 * previous one.
 */
#include "runtime/CapturedMatrix.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "fem/Crout.h"
#include "fem/Grid.h"
#include "fem/LinearSystem.h"
#include "runtime/hoststate.h"

namespace engine {
thread_local std::unique_ptr<CapturedMatrix> capturedMatrix;
}

namespace {

constexpr double kPenalty = 1e10;

template <int N>
using Entry = std::conditional_t<N == 1, double, MatN<double, N>>;

template <int N>
double& component(Entry<N>& e, int q, int r) {
  if constexpr (N == 1)
    return e;
  else
    return e.m[q * N + r];
}

template <int N>
void capture(const LinearSystem& s, const Grid& g) {
  A<int> corners(3 * g.nt);
  for (int k = 0; k < g.nt; ++k)
    for (int c = 0; c < 3; ++c) corners[3 * k + c] = g.number(g.t[k].v[c]);
  MatProfile<Entry<N>> m(Profile::ofElements(g.nv, corners, 3));
  const SparseMatrix<double>& a = s.matrix();
  const SparsePattern& p = a.pattern;
  for (int i = 0; i < p.n; ++i)
    for (int k = p.rowptr[i]; k < p.rowptr[i + 1]; ++k) {
      const int j = p.col[k];
      // Scalar indices split into block and component: with N = 2, row 5 and column 2 fall in
      // block (2, 1) at component (1, 0), stored at m[2].
      component<N>(m(i / N, j / N), i % N, j % N) = a.values[k];
    }
  for (int i = 0; i < p.n; ++i) {
    if (!s.constrained()[i]) continue;
    double& d = component<N>(m(i / N, i / N), i % N, i % N);
    d = N == 1 ? kPenalty : d + kPenalty;
  }
  // The penalties must be in place by now, since the factors take the place of the entries.
  factoriseProfile(m);

  auto c = std::make_unique<CapturedMatrix>();
  c->blockSize = N;
  c->rowCount = m.size;
  c->valueCount = m.nbcoef * N * N;
  c->values.resize(c->valueCount);
  if constexpr (N == 1) {
    std::copy_n(m.cc, m.nbcoef, c->values.begin());
  } else {
    for (int k = 0; k < m.nbcoef; ++k) std::copy_n(m.cc[k].m, N * N, c->values.begin() + k * N * N);
  }
  c->jlow.assign(m.jlow.cc, m.jlow.cc + m.size);
  c->jhigh.assign(m.jhigh.cc, m.jhigh.cc + m.size);
  // Replaced last, so an exception earlier leaves the previous capture in place.
  engine::capturedMatrix = std::move(c);
}

}  // namespace

void captureIfAsked(const LinearSystem& s, const Grid& g) {
  if (!engine::captureMatrix) return;
  switch (s.block()) {
    case 1: return capture<1>(s, g);
    case 2: return capture<2>(s, g);
    case 3: return capture<3>(s, g);
    case 4: return capture<4>(s, g);
    case 5: return capture<5>(s, g);
  }
}
