/*
 * Hands out shared monomials: a call looks up its coefficient and exponents in the thread's
 * current tables and creates the object on the first request, so equal arguments give the same
 * pointer. The tables own the objects; callers must not delete them.
 */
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
using Table = std::map<Key, std::unique_ptr<T>>;
}  // namespace

struct MonomialTables {
  Table<CMonome> one;
  Table<CMonome2> two;
};

thread_local std::shared_ptr<MonomialTables> monomialTables;

namespace {
MonomialTables& tables() {
  if (!monomialTables) monomialTables = std::make_shared<MonomialTables>();
  return *monomialTables;
}

template <class T>
Table<T>& table();
template <>
Table<CMonome>& table() { return tables().one; }
template <>
Table<CMonome2>& table() { return tables().two; }

template <class T, class... Exponents>
const T* intern(double c, int n, int m, Exponents... e) {
  auto& t = table<T>();
  auto& slot = t[Key(std::bit_cast<std::uint64_t>(c), n, m)];
  // A new key leaves a null slot, filled here; 0.0 and -0.0 differ in bits and get separate
  // objects.
  if (!slot) slot = std::make_unique<T>(c, e...);
  return slot.get();
}
}  // namespace

const CMonome* monomial(double c, int n) { return intern<CMonome>(c, n, 0, n); }
const CMonome2* monomial(double c, int n, int m) { return intern<CMonome2>(c, n, m, n, m); }
