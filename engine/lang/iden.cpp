/*
 * Gives identifiers their number storage and checked object access, and keeps their records sorted
 * by name, so that lookup and insertion both work by binary search.
 */
#include "lang/iden.h"

#include <algorithm>

#include "core/clerror.h"

// Earlier storage is freed, so pointers taken from numberStorage before this call dangle; the
// attached object is only detached.
void Iden::makeNumber(int n) {
  type = reel;
  value = std::make_unique<double[]>(n);
  object = nullptr;
}

double* Iden::numberStorage() {
  if (!value) value = std::make_unique<double[]>(1);
  return value.get();
}

CVirt* Iden::function() const {
  AssertFail(type != fonction, "type==fonction", __FILE__, __LINE__);
  return static_cast<CVirt*>(object);
}

CVirt2* Iden::function2() const {
  AssertFail(type != fonction2, "type==fonction2", __FILE__, __LINE__);
  return static_cast<CVirt2*>(object);
}

const Iden* IdenTable::find(const std::string& name) const {
  const auto at = std::lower_bound(items_.begin(), items_.end(), name,
                                   [](const std::unique_ptr<Iden>& i, const std::string& n) { return i->name < n; });
  return at != items_.end() && (*at)->name == name ? at->get() : nullptr;
}

Iden* IdenTable::enregistre(const std::string& name) {
  std::size_t at = 0;
  // A name below the first goes to 0; otherwise items_[lo] <= name < items_[hi] holds. With a, c,
  // e, looking for d ends at lo = 1 and inserts at 2.
  if (!items_.empty() && name >= items_[0]->name) {
    std::size_t lo = 0, hi = items_.size();
    while (hi - lo > 1) {
      std::size_t mid = (lo + hi) / 2;
      if (name < items_[mid]->name)
        hi = mid;
      else
        lo = mid;
    }
    if (items_[lo]->name == name) return items_[lo].get();
    at = lo + 1;
  }
  if (items_.size() % 100 == 0) items_.reserve(items_.size() + 100);
  return items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<Iden>(name))->get();
}
