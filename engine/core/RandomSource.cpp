#include "core/RandomSource.h"

namespace zent {

namespace {

// Spreads one 64-bit seed over the whole state (splitmix64).
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void RandomSource::Reseed(uint64_t seed) {
  state_[0] = SplitMix(seed);
  state_[1] = SplitMix(seed);
}

// xorshift128+: fast, and good enough for insertion orders and tie-breaking coins.
uint64_t RandomSource::Next() {
  uint64_t s1 = state_[0];
  const uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return state_[1] + s0;
}

uint64_t RandomSource::Below(uint64_t n) {
  // Multiply-shift keeps the bias below n / 2^64.
  return uint64_t((unsigned __int128)(Next()) * n >> 64);
}

}  // namespace zent
