#pragma once
#include <algorithm>
#include <cmath>
#include <iostream>

namespace zent {

// Bounds the ratio of two eigenvalues of a metric by c = 1/anisomax²: for c <= 1 the smaller is
// raised to c times the larger, otherwise the larger is lowered to c times the smaller.
inline void LimitAnisotropy(double& l1, double& l2, double c) {
  double& small = l1 <= l2 ? l1 : l2;
  double& large = l1 <= l2 ? l2 : l1;
  if (c <= 1.00000000001)
    small = std::max(small, c * large);
  else
    large = std::min(large, c * small);
}

// Extreme eigenvalues met over the vertices, printed as mesh sizes.
struct EigenExtremes {
  double largest = 1e-30, smallest = 1e300, ratio = 1;

  void addSizes(double l1, double l2) {
    largest = std::max(largest, std::max(std::max(l1, l2), 1e-30));
    smallest = std::min(smallest, std::max(std::min(l1, l2), 1e-30));
  }
  void addRatio(double l1, double l2) {
    const double lo = std::max(std::min(l1, l2), 1e-30), hi = std::max(std::max(l1, l2), 1e-30);
    ratio = std::max(ratio, hi / lo);
  }
  void add(double l1, double l2) {
    addSizes(l1, l2);
    addRatio(l1, l2);
  }
  void print(const char* head) const {
    std::cout << head << "Hmin = " << std::sqrt(1 / largest) << " Hmax = " << std::sqrt(1 / smallest)
              << " factor of anisotropy max  = " << std::sqrt(ratio) << std::endl;
  }
};

}  // namespace zent
