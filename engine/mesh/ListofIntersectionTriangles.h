#pragma once
#include <cstdint>

#include "mesh/Metric.h"
#include "mesh/R2.h"

namespace zent {

struct Triangle;
struct Vertex;
class Triangles;

// One point of a segment walked through a background mesh.
struct IntersectionItem {
  Triangle* t = nullptr;  // null for a point taken on the background boundary
  double barycentric[3] = {0, 0, 0};
  R2 x;
  Metric m;
  double s = 0;  // metric length from the first item
};

// Work list of point generation: the crossings of a segment with the sides of a background mesh.
struct ListofIntersectionTriangles {
  int32_t MaxSize;
  int32_t Size = 0;
  double length = 0;
  IntersectionItem* items;
  // Where the last split began, in mesh `nearMesh`: consecutive splits are close.
  const Triangles* nearMesh = nullptr;
  Triangle* near = nullptr;

  explicit ListofIntersectionTriangles(int32_t capacity);
  ListofIntersectionTriangles(const ListofIntersectionTriangles&) = delete;
  ListofIntersectionTriangles& operator=(const ListofIntersectionTriangles&) = delete;
  ~ListofIntersectionTriangles() { delete[] items; }

  void Init() { Size = 0; length = 0; }
  // Point of t with barycentric weights w (metric interpolated from t's corners); the index of the
  // item, which is the last one when the point repeats it.
  int32_t NewItem(Triangle* t, const double w[3]);
  int32_t NewItem(const R2& x, const Metric& m);
  void ReShape();
  // Crossings of AB with the sides of Bh, from A to B; A is looked for from start, a triangle of Bh
  // near it, when given.
  void SplitEdge(const Triangles& Bh, const R2& A, const R2& B, Triangle* start = nullptr);
  // Metric length from the first item to every item; the total.
  double Length();
  // Number of vertices NewPoints makes from the measured list.
  int32_t PointCount() const;
  // Vertices at equal metric spacing along the measured list, appended at vertices[nbv], which
  // has room for PointCount() more; the number made.
  int32_t NewPoints(Vertex* vertices, int32_t& nbv);
};

}  // namespace zent
