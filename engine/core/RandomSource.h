#pragma once
#include <cstdint>

namespace zent {

// Pseudo-random numbers owned by one computation, so that its result never depends on what ran
// before it in the process. Every source starts from the same seed unless given one.
class RandomSource {
public:
  static constexpr uint64_t kDefaultSeed = 0x9E3779B97F4A7C15ull;

  explicit RandomSource(uint64_t seed = kDefaultSeed) { Reseed(seed); }
  void Reseed(uint64_t seed);

  uint64_t Next();
  // Uniform in [0, n) for n > 0.
  uint64_t Below(uint64_t n);
  bool Coin() { return Next() >> 63; }

private:
  uint64_t state_[2];
};

}  // namespace zent
