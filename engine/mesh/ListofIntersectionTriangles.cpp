/*
 * Cuts a segment where it crosses the triangles of a background mesh and spreads new vertices
 * along it by metric length. SplitEdge fills the list with the points from A to B, each with an
 * interpolated metric. Length then sums the metric lengths into each item's s and into length,
 * which PointCount and NewPoints read, so it must run after SplitEdge and before them. The walk
 * decides its turns on integer positions, while items hold real coordinates.
 */
#include "mesh/ListofIntersectionTriangles.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshCheck.h"

namespace zent {

ListofIntersectionTriangles::ListofIntersectionTriangles(int32_t capacity)
    : MaxSize(capacity), items(new IntersectionItem[capacity]) {
  if (verbosity > 9) std::cout << "      construct ListofIntersectionTriangles" << MaxSize << " " << Size << std::endl;
}

// Doubles the array. Item pointers held across a NewItem may dangle afterwards, but indices stay
// good.
void ListofIntersectionTriangles::ReShape() {
  const int32_t newSize = 2 * MaxSize;
  IntersectionItem* n = new IntersectionItem[newSize];
  std::copy(items, items + Size, n);
  delete[] items;
  items = n;
  if (verbosity > 3) std::cout << " ListofIntersectionTriangles  ReShape MaxSize " << MaxSize << " -> " << newSize << std::endl;
  MaxSize = newSize;
}

// A point equal to the last one is not added again: its index is returned and the earlier metric
// stays. The triangle is null and the weights zero for a point with no triangle.
int32_t ListofIntersectionTriangles::NewItem(const R2& x, const Metric& m) {
  if (Size > 0 && items[Size - 1].x.x == x.x && items[Size - 1].x.y == x.y) return Size - 1;
  if (Size == MaxSize) ReShape();
  IntersectionItem& it = items[Size];
  it.t = nullptr;
  it.barycentric[0] = it.barycentric[1] = it.barycentric[2] = 0;
  it.x = x;
  it.m = m;
  it.s = 0;
  return Size++;
}

int32_t ListofIntersectionTriangles::NewItem(Triangle* t, const double w[3]) {
  const Vertex &a = *t->v[0], &b = *t->v[1], &c = *t->v[2];
  const int32_t n = Size;
  const int32_t k = NewItem(a.r * w[0] + b.r * w[1] + c.r * w[2], Interpolate(w[0], a.m, w[1], b.m, w[2], c.m));
  // Only a newly added item takes the triangle and weights; a repeated point keeps those it had.
  if (k == n) {
    items[k].t = t;
    std::copy(w, w + 3, items[k].barycentric);
  }
  return k;
}

double ListofIntersectionTriangles::Length() {
  meshCheck(Size > 0, MeshCheck::ListEmpty, "Size>0");
  double s = 0;
  items[0].s = 0;
  for (int32_t i = 1; i < Size; ++i) {
    s += LengthInterpole(items[i].m, items[i - 1].m, items[i].x - items[i - 1].x);
    items[i].s = s;
  }
  length = s;
  return s;
}

int32_t ListofIntersectionTriangles::PointCount() const {
  // A segment shorter than 1.5, or whose length is not a number, needs no point. A length of 2.6
  // rounds to 3 pieces, hence 2 points.
  if (!(length >= 1.5) || Size < 2) return 0;
  return int32_t(std::min(std::floor(length + 0.5), double(INT32_MAX))) - 1;
}

// Appends PointCount() vertices at equal metric steps; the array must have room for them after
// nbv. A length of 2.6 gives a step of 0.867 and targets 0.867 and 1.733.
int32_t ListofIntersectionTriangles::NewPoints(Vertex* vertices, int32_t& nbv) {
  const double s = length;
  const int64_t n = int64_t(PointCount()) + 1;
  if (n < 2) return 0;
  const double step = s / double(n);
  // i moves only forward, as the targets grow, and stops at Size - 2 so that items[i + 1] exists.
  int32_t i = 0, made = 0;
  for (int64_t k = 1; k < n; ++k) {
    const double target = double(k) * step;
    while (i + 2 < Size && items[i + 1].s <= target) ++i;
    const IntersectionItem &p = items[i], &q = items[i + 1];
    const double ls = q.s - p.s;
    const double f = ls > 0 ? std::clamp((target - p.s) / ls, 0.0, 1.0) : 0.0;
    const R2 pq = q.x - p.x;
    // f is a share of metric length; where the metric varies along pq, the matching position r
    // differs from it.
    const double r = AbscissaInterpole(p.m, q.m, pq, f);
    Vertex& v = vertices[nbv++];
    v = Vertex();
    v.r = p.x + pq * r;
    v.m = Interpolate(1 - r, p.m, r, q.m);
    ++made;
  }
  return made;
}

namespace {

// Metric at the point of Bh's boundary nearest to x, which lies in the outside triangle t.
Metric MetricAtNearestBoundary(const Triangles& Bh, const I2& x, Triangle* t) {
  double a, b;
  const SideRef e = Bh.NearestBoundaryEdge(x, t, a, b);
  return Interpolate(a, e.EdgeVertex(0)->m, b, e.EdgeVertex(1)->m);
}

// Exit side of t for the segment a→b: the side whose first corner is right of the line and whose
// second is left of it; on a corner met exactly, a side touching that corner. -1 when none.
int ExitSide(const Icoor2 dt[3]) {
  // Kept as second choice: a side crossed strictly wins even if one touched at a corner comes
  // first.
  int relaxed = -1;
  for (int j = 0; j < 3; ++j) {
    const Icoor2 d1 = dt[VerticesOfTriangularEdge[j][0]], d2 = dt[VerticesOfTriangularEdge[j][1]];
    if (d1 < 0 && d2 > 0) return j;
    if (relaxed < 0 && ((d1 == 0 && d2 > 0) || (d1 < 0 && d2 == 0))) relaxed = j;
  }
  return relaxed;
}

// The finite triangle through which a→b enters the convex hull of Bh from a, outside it in t;
// side is the hull side crossed, seen from that triangle. Null when the segment stays outside.
Triangle* HullEntry(const Triangles& Bh, const I2& a, const I2& b, Triangle* t, int& side) {
  // Outside triangles form a ring around the hull, each with one null corner opposite its hull
  // side. Coming back to t0 means that every hull side was tried.
  Triangle* t0 = t;
  for (int32_t steps = 0; steps <= Bh.nbt; ++steps) {
    const int k = t->NullCorner();
    const SideRef e(t, k);
    const I2 &P = e.EdgeVertex(0)->i, &Q = e.EdgeVertex(1)->i;
    const Icoor2 dp = det(a, b, P), dq = det(a, b, Q);
    // The side must have a outside and b inside, and the line must pass between P and Q. One of dp
    // and dq may be zero, so that entry exactly through a hull corner is found, but not both.
    if (det(P, Q, a) > 0 && det(P, Q, b) < 0 && ((dp < 0 && dq >= 0) || (dp <= 0 && dq > 0))) {
      side = t->AdjSide(k);
      return t->adj[k];
    }
    t = t->adj[NextEdge[k]];
    if (t == t0) return nullptr;
  }
  raiseMeshCheck(MeshCheck::SplitEdgeWalk, "hull walk closes");
}

}  // namespace

void ListofIntersectionTriangles::SplitEdge(const Triangles& Bh, const R2& A, const R2& B, Triangle* start) {
  Init();
  const I2 a = Bh.toI2(A), b = Bh.toI2(B);
  Icoor2 dete[3];
  // A start that is no triangle of Bh now (another mesh, or an array that moved) is not used.
  const bool nearOk = nearMesh == &Bh && near >= Bh.triangles && near < Bh.triangles + Bh.nbt;
  // The search starts from the caller's triangle, else from the one found by the last call on this
  // mesh, which is close when successive segments are.
  Triangle* t = Bh.FindTriangleContaining(a, dete, start ? start : nearOk ? near : nullptr);
  nearMesh = &Bh;
  near = t;
  // Closes the list at B without walking: B takes its metric from the triangle holding it, or from
  // the nearest boundary edge when it lies outside.
  auto endOutside = [&] {
    Icoor2 d[3];
    Triangle* tb = Bh.FindTriangleContaining(b, d);
    if (tb->det > 0) {
      const double w[3] = {double(d[0]) / tb->det, double(d[1]) / tb->det, double(d[2]) / tb->det};
      NewItem(tb, w);
    } else {
      NewItem(B, MetricAtNearestBoundary(Bh, b, tb));
    }
  };
  if (t->det > 0) {
    const double w[3] = {double(dete[0]) / t->det, double(dete[1]) / t->det, double(dete[2]) / t->det};
    NewItem(t, w);
  } else {
    double wa, wb;
    const SideRef e = Bh.NearestBoundaryEdge(a, t, wa, wb);
    NewItem(A, Interpolate(wa, e.EdgeVertex(0)->m, wb, e.EdgeVertex(1)->m));
    int side = 0;
    // When b also lies on the outer side of the edge nearest to a, the walk round the hull is
    // skipped.
    Triangle* entry = det(e.EdgeVertex(0)->i, e.EdgeVertex(1)->i, b) > 0 ? nullptr : HullEntry(Bh, a, b, t, side);
    if (!entry) {
      if (verbosity > 7)
        std::cout << "       SplitEdge: all AB outside " << "[" << A.x << "," << A.y << "] [" << B.x << "," << B.y << "]"
                  << std::endl;
      endOutside();
      return;
    }
    const int i = VerticesOfTriangularEdge[side][0], k = VerticesOfTriangularEdge[side][1];
    const double d1 = double(det(a, b, entry->v[i]->i)), d2 = double(det(a, b, entry->v[k]->i));
    double w[3] = {0, 0, 0};
    // The weights make the signed distances to the line cancel: d1 = -1 and d2 = 3 give 0.75 and
    // 0.25. This works whichever of the two is negative, and HullEntry rules out both being zero.
    w[i] = d2 / (d2 - d1);
    w[k] = -d1 / (d2 - d1);
    NewItem(entry, w);
    t = entry;
  }
  for (int32_t steps = 0;; ++steps) {
    meshCheck(steps <= 2 * Bh.nbt + 4, MeshCheck::SplitEdgeWalk, "walk from A to B ends");
    Icoor2 dt[3];
    for (int k = 0; k < 3; ++k) dt[k] = det(a, b, t->v[k]->i);
    const int j = ExitSide(dt);
    if (j < 0) {
      std::cerr << " Bug Split Edge " << std::endl;
      std::cerr << " dt[0]= " << dt[0] << " dt[1]= " << dt[1] << " dt[2]= " << dt[2] << std::endl;
      std::cerr << " A = [" << A.x << "," << A.y << "] B= [" << B.x << "," << B.y << "]" << std::endl;
      std::cerr << " Traingle t = " << Bh.Number(t) << " " << Bh.Number(t->v[0]) << " " << Bh.Number(t->v[1]) << " "
                << Bh.Number(t->v[2]) << std::endl;
      std::cerr << " nbt = " << 0 << std::endl;
      raiseMeshFatal(100);
    }
    const int i = VerticesOfTriangularEdge[j][0], k = VerticesOfTriangularEdge[j][1];
    // b is not beyond the exit side, so B lies in this triangle and the walk ends; its weights are
    // the areas of the sub-triangles at b over that of t.
    if (det(t->v[i]->i, t->v[k]->i, b) >= 0) {
      const double D = t->det;
      const double w[3] = {double(det(b, t->v[1]->i, t->v[2]->i)) / D, double(det(t->v[0]->i, b, t->v[2]->i)) / D,
                           double(det(t->v[0]->i, t->v[1]->i, b)) / D};
      NewItem(t, w);
      return;
    }
    const double d1 = double(dt[i]), d2 = double(dt[k]);
    double w[3] = {0, 0, 0};
    w[i] = d2 / (d2 - d1);
    w[k] = -d1 / (d2 - d1);
    // When the line passes through a vertex, several triangles in turn may yield the same point;
    // NewItem drops the repeats.
    NewItem(t, w);
    Triangle* n = t->adj[j];
    // The neighbour is an outside triangle: the line has left the hull, and the rest up to B
    // becomes a single step.
    if (n->det <= 0) {
      endOutside();
      return;
    }
    t = n;
  }
}

}  // namespace zent
