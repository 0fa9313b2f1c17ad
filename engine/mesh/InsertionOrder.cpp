#include "mesh/InsertionOrder.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "core/RandomSource.h"
#include "mesh/Mesh2.h"

namespace zent {

namespace {

// Integer positions lie in [0, 2^24) (see SetInCoor); their first 16 bits place them well enough.
constexpr int kPositionBits = 24;
constexpr int kHilbertBits = 16;
constexpr int32_t kFirstRound = 64;

uint64_t HilbertIndex(uint32_t x, uint32_t y) {
  const uint32_t mask = (1u << kHilbertBits) - 1;
  x = (x >> (kPositionBits - kHilbertBits)) & mask;
  y = (y >> (kPositionBits - kHilbertBits)) & mask;
  // The sub-square's orientation so far, applied to the bits still to come: x and y swapped,
  // both complemented. Kept without branches, which the bits would mispredict half the time.
  uint64_t d = 0;
  uint32_t swapped = 0, complemented = 0;
  for (int b = kHilbertBits - 1; b >= 0; --b) {
    const uint32_t bx = (x >> b) & 1, by = (y >> b) & 1;
    const uint32_t rx = (swapped ? by : bx) ^ complemented, ry = (swapped ? bx : by) ^ complemented;
    d = d << 2 | ((3 * rx) ^ ry);
    const uint32_t turn = ry ^ 1;  // the lower quadrants turn the curve
    complemented ^= rx & turn;
    swapped ^= turn;
  }
  return d;
}

}  // namespace

std::vector<int32_t> InsertionOrder(Vertex* v, int32_t n, RandomSource& random) {
  if (n <= 0) return {};
  // Round of a vertex: the last with probability 1/2, the one before with 1/4, ..., the first
  // holding about kFirstRound vertices. Key: round, then position along the curve.
  int rounds = 0;
  while ((int64_t(kFirstRound) << rounds) < n) ++rounds;
  std::vector<std::pair<uint64_t, int32_t>> keyed(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int back = std::min(std::countl_zero(random.Next() | 1), rounds);
    keyed[size_t(i)] = {uint64_t(rounds - back) << (2 * kHilbertBits) | HilbertIndex(uint32_t(v[i].i.x), uint32_t(v[i].i.y)), i};
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int32_t> from(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) from[size_t(k)] = keyed[size_t(k)].second;
  keyed = {};
  Gather(v, from);
  return from;
}

}  // namespace zent
