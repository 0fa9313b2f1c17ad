#include "mesh/InsertionOrder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/RandomSource.h"
#include "mesh/Mesh2.h"

namespace zent {

namespace {

// Integer positions lie in [0, 2^24) (see SetInCoor).
constexpr int kHilbertBits = 24;
constexpr int32_t kFirstRound = 64;

uint64_t HilbertIndex(uint32_t x, uint32_t y) {
  const uint32_t mask = (1u << kHilbertBits) - 1;
  x &= mask;
  y &= mask;
  uint64_t d = 0;
  for (uint32_t s = 1u << (kHilbertBits - 1); s; s >>= 1) {
    const uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
    d += uint64_t(s) * s * ((3 * rx) ^ ry);
    if (ry == 0) {  // rotate the quadrant so that the curve stays continuous
      if (rx == 1) {
        x = mask - x;
        y = mask - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

}  // namespace

void InsertionOrder(Vertex** order, int32_t n, RandomSource& random) {
  for (int32_t i = n - 1; i > 0; --i) std::swap(order[i], order[random.Below(uint64_t(i) + 1)]);
  std::vector<std::pair<uint64_t, Vertex*>> keyed(size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) keyed[size_t(i)] = {HilbertIndex(uint32_t(order[i]->i.x), uint32_t(order[i]->i.y)), order[i]};
  // Rounds [0, n/2^k), ..., [n/4, n/2), [n/2, n), each sorted along the curve.
  int32_t end = n;
  while (end > 0) {
    const int32_t begin = end > kFirstRound ? end / 2 : 0;
    std::sort(keyed.begin() + begin, keyed.begin() + end,
              [](const auto& a, const auto& b) { return a.first < b.first; });
    end = begin;
  }
  for (int32_t i = 0; i < n; ++i) order[i] = keyed[size_t(i)].second;
}

}  // namespace zent
