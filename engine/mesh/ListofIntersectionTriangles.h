#pragma once
#include <cstdint>

#include "mesh/Metric.h"
#include "mesh/R2.h"

namespace zent {

struct Triangle;

// One point of a segment walked through a background mesh.
struct IntersectionItem {
  Triangle* t = nullptr;  // null for a point taken on the background boundary
  double barycentric[3] = {0, 0, 0};
  R2 x;
  Metric m;
  double s = 0;  // metric length from the first item
};

// Work list of point generation; its capacity is fixed at construction.
struct ListofIntersectionTriangles {
  int32_t MaxSize;
  int32_t Size = 0;
  double length = 0;
  IntersectionItem* items;

  explicit ListofIntersectionTriangles(int32_t capacity)
      : MaxSize(capacity), items(new IntersectionItem[capacity]) {}
  ListofIntersectionTriangles(const ListofIntersectionTriangles&) = delete;
  ListofIntersectionTriangles& operator=(const ListofIntersectionTriangles&) = delete;
  ~ListofIntersectionTriangles() { delete[] items; }
};

}  // namespace zent
