#include "runtime/monomials.h"

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

namespace {
// Coefficients are compared bit for bit, so that even a NaN finds its own entry.
using Key = std::tuple<std::uint64_t, int, int>;

template <class T>
std::map<Key, std::unique_ptr<T>>& table() {
  static std::map<Key, std::unique_ptr<T>> t;
  return t;
}

template <class T, class... Exponents>
const T* intern(double c, int n, int m, Exponents... e) {
  auto& t = table<T>();
  auto& slot = t[Key(std::bit_cast<std::uint64_t>(c), n, m)];
  if (!slot) slot = std::make_unique<T>(c, e...);
  return slot.get();
}
}  // namespace

const CMonome* monomial(double c, int n) { return intern<CMonome>(c, n, 0, n); }
const CMonome2* monomial(double c, int n, int m) { return intern<CMonome2>(c, n, m, n, m); }
