#pragma once
// The fuzzer's bytes read as choices: a byte, an entry of a table, a number, a short text. Past the
// end every read gives 0.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

class FuzzInput {
public:
  FuzzInput(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
  bool more() const { return i_ < n_; }
  std::uint8_t byte() { return i_ < n_ ? d_[i_++] : 0; }
  template <std::size_t N>
  const char* pick(const char* const (&table)[N]) {
    return table[byte() % N];
  }
  // Mostly moderate numbers, sometimes values that break arithmetic.
  double real() {
    switch (const std::uint8_t b = byte()) {
      case 255: return std::numeric_limits<double>::quiet_NaN();
      case 254: return std::numeric_limits<double>::infinity();
      case 253: return 1e300;
      default: return b / 64.0 - 2;
    }
  }
  std::string text(std::size_t most) {
    std::string s;
    for (std::size_t k = byte() % most; k > 0 && more(); --k) s += static_cast<char>(byte());
    return s;
  }

private:
  const std::uint8_t* d_;
  std::size_t n_;
  std::size_t i_ = 0;
};
