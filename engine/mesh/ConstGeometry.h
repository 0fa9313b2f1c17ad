#pragma once
#include <cstdint>

namespace zent {

class Geometry;

// Border points and segments as the border statements collect them.
struct BorderData {
  int32_t nbp = 0;
  const double* x = nullptr;
  const double* y = nullptr;
  const int32_t* pointRef = nullptr;
  int32_t nbs = 0;
  const int32_t* segments = nullptr;  // 0-based point numbers, two per segment
  const int32_t* segmentRef = nullptr;
  int32_t nbsd = 0;
  // One entry per sub-domain: a segment number, negated when the sub-domain lies to its right.
  const int32_t* lastEdge = nullptr;
};

// New completed geometry (NbRef 0) of the border; its corner angle is 30 degrees.
Geometry* ConstGeometry(const BorderData& border);

}  // namespace zent
