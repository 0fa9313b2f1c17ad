/*
 * Copies the scalars and row profile of a float matrix into a snapshot when engine::captureMatrix
 * is set. The snapshot is filled completely before it takes the place of the previous one, so a
 * failed allocation leaves the earlier capture as it was.
 */
#include "fem/CapturedMatrix.h"

#include <algorithm>
#include <memory>

#include "link/engine_state.h"

namespace engine {
std::unique_ptr<CapturedMatrix> capturedMatrix;
}

namespace {
template <class T>
constexpr int blockSizeOf = 1;
template <int N>
constexpr int blockSizeOf<MatN<float, N>> = N;
}  // namespace

template <class T>
void captureIfAsked(const MatProfile<T>& m) {
  if (!engine::captureMatrix) return;
  constexpr int b = blockSizeOf<T>;
  auto c = std::make_unique<CapturedMatrix>();
  c->blockSize = b;
  c->rowCount = m.size;
  c->valueCount = m.nbcoef * b * b;
  c->values.resize(c->valueCount);
  if constexpr (b == 1) {
    std::copy_n(m.cc, m.nbcoef, c->values.begin());
  } else {
    // Block k starts at scalar k * b * b: with b = 2, block 3 fills values 12 to 15.
    for (int k = 0; k < m.nbcoef; ++k) std::copy_n(m.cc[k].m, b * b, c->values.begin() + k * b * b);
  }
  c->jlow.assign(m.jlow.cc, m.jlow.cc + m.size);
  c->jhigh.assign(m.jhigh.cc, m.jhigh.cc + m.size);
  engine::capturedMatrix = std::move(c);
}

template void captureIfAsked(const MatProfile<float>&);
template void captureIfAsked(const MatProfile<MatN<float, 2>>&);
template void captureIfAsked(const MatProfile<MatN<float, 3>>&);
template void captureIfAsked(const MatProfile<MatN<float, 4>>&);
template void captureIfAsked(const MatProfile<MatN<float, 5>>&);
