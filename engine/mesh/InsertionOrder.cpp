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

// One level of the curve: in the sub-square's orientation so far (bit 0: x and y swapped, bit 1:
// both complemented), the quadrant (bx, by) gets a digit 0..3 and turns the orientation for the
// levels below.
struct Level {
  uint32_t digit, orientation;
};

constexpr Level Descend(uint32_t orientation, uint32_t bx, uint32_t by) {
  const uint32_t swapped = orientation & 1, complemented = orientation >> 1;
  const uint32_t rx = (swapped ? by : bx) ^ complemented, ry = (swapped ? bx : by) ^ complemented;
  const uint32_t turn = ry ^ 1;  // the lower quadrants turn the curve
  return {(3 * rx) ^ ry, (swapped ^ turn) | (complemented ^ (rx & turn)) << 1};
}

// Four levels at a time: for an orientation and four bits of x and of y, the eight bits of the
// index and the orientation after them.
constexpr int kLevelsPerStep = 4;

struct Steps {
  uint16_t entry[4 << (2 * kLevelsPerStep)] = {};
  constexpr Steps() {
    for (uint32_t o = 0; o < 4; ++o)
      for (uint32_t x = 0; x < (1u << kLevelsPerStep); ++x)
        for (uint32_t y = 0; y < (1u << kLevelsPerStep); ++y) {
          uint32_t d = 0, orientation = o;
          for (int b = kLevelsPerStep - 1; b >= 0; --b) {
            const Level l = Descend(orientation, (x >> b) & 1, (y >> b) & 1);
            d = d << 2 | l.digit;
            orientation = l.orientation;
          }
          entry[o << (2 * kLevelsPerStep) | x << kLevelsPerStep | y] = uint16_t(d | orientation << (2 * kLevelsPerStep));
        }
  }
};

static_assert(kHilbertBits % kLevelsPerStep == 0);
constexpr Steps kSteps;

uint64_t HilbertIndex(uint32_t x, uint32_t y) {
  const uint32_t mask = (1u << kHilbertBits) - 1, chunk = (1u << kLevelsPerStep) - 1;
  x = (x >> (kPositionBits - kHilbertBits)) & mask;
  y = (y >> (kPositionBits - kHilbertBits)) & mask;
  uint64_t d = 0;
  uint32_t orientation = 0;
  for (int b = kHilbertBits - kLevelsPerStep; b >= 0; b -= kLevelsPerStep) {
    const uint32_t e = kSteps.entry[orientation << (2 * kLevelsPerStep) | ((x >> b) & chunk) << kLevelsPerStep | ((y >> b) & chunk)];
    d = d << (2 * kLevelsPerStep) | (e & 0xff);
    orientation = e >> (2 * kLevelsPerStep);
  }
  return d;
}

}  // namespace

std::vector<int32_t> InsertionOrder(const Vertex* v, int32_t n, RandomSource& random) {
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
  return from;
}

}  // namespace zent
