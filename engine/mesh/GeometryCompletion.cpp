/*
 * Derives from a geometry's raw vertices and edges what curve walks need: corners, links between
 * edge ends, end tangents and curve numbers. Complete sorts the edge ends around each vertex once
 * in an EndRing, which FindCorners and LinkEnds share. The order of the steps matters: SetTangents
 * reads the corner marks and the links, and FindCurves follows the links until a vertex ends the
 * curve. An edge end is numbered 2·edge + end throughout, so p / 2 is the edge and p % 2 the end.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include "core/clerror.h"
#include "mesh/MeshCheck.h"
#include "mesh/MeshGeom.h"

namespace zent {

namespace {

constexpr float kPi = 3.1415927f;
constexpr double kDegree = 180 / 3.14159265358979323846;

// Code of a geometry that has no edge: nothing bounds a domain.
constexpr int kGeometryWithoutEdges = 104;

// Edge ends around every vertex, each vertex's ends sorted by the angle of the leaving direction.
struct EndRing {
  std::vector<int32_t> first;  // ends of vertex i: end[first[i] .. first[i+1])
  std::vector<int32_t> end;    // 2·edge + end index
  std::vector<float> angle;    // leaving angle of each end, by end number

  // Groups the ends by vertex with a counting sort: count, running sum, fill, then a sort by angle
  // within each group. The angle at end 1 is that at end 0 turned by half a circle, with the sign
  // chosen to stay within [-pi, pi]: 0 becomes -pi, and -pi/2 becomes pi/2.
  explicit EndRing(const Geometry& G) : first(G.nbv + 1, 0), end(2 * size_t(G.nbe)), angle(2 * size_t(G.nbe)) {
    for (int32_t k = 0; k < G.nbe; ++k) {
      const GeomEdge& e = G.edges[k];
      const R2 d = e.v[1]->r - e.v[0]->r;
      // An edge of no length has no direction to sort by, so the geometry is refused.
      if (d.x == 0 && d.y == 0) {
        std::cerr << "The length  of " << k << "th Egde is 0 " << std::endl;
        raiseMeshFatal(1);
      }
      const float a = std::atan2(float(d.y), float(d.x));
      if (verbosity > 9) std::cout << "     angle edge " << k << " " << a * kDegree << " [" << d.x << "," << d.y << "]" << std::endl;
      angle[2 * k] = a;
      angle[2 * k + 1] = a < 0 ? a + kPi : a - kPi;
      for (const GeomVertex* v : e.v) ++first[G.Number(v) + 1];
    }
    // Counts sit one slot late, so the running sum yields the starts: vertices with 2, 1 and 3
    // ends give first = 0, 2, 3, 6.
    for (int32_t i = 0; i < G.nbv; ++i) first[i + 1] += first[i];
    // A separate cursor for each vertex, since first must keep the starts.
    std::vector<int32_t> fill(first.begin(), first.end() - 1);
    for (int32_t k = 0; k < G.nbe; ++k)
      for (int l = 0; l < 2; ++l) end[fill[G.Number(G.edges[k].v[l])]++] = 2 * k + l;
    for (int32_t i = 0; i < G.nbv; ++i)
      std::sort(end.begin() + first[i], end.begin() + first[i + 1], [&](int32_t p, int32_t q) {
        // Equal angles fall back to the end number, which makes the ring order independent of how
        // the sort treats ties.
        return angle[p] < angle[q] || (angle[p] == angle[q] && p < q);
      });
  }
  int32_t count(int32_t i) const { return first[i + 1] - first[i]; }
};

void PrintRequired(const Geometry& G, const char* head, const char* tail) {
  if (verbosity > 7)
    for (int32_t i = 0; i < G.nbv; ++i)
      if (G.vertices[i].EndsCurve()) std::cout << head << i << tail << std::endl;
}

void FindCorners(Geometry& G, const EndRing& ring) {
  for (int32_t i = 0; i < G.nbv; ++i) {
    GeomVertex& v = G.vertices[i];
    const int32_t n = ring.count(i);
    // Free ends, junctions and vertices without an edge are corners whatever their angles; the
    // angle test below needs exactly two ends.
    if (n != 2) {
      v.kind |= Corner;
      if (verbosity > 7) std::cout << "     the vertex " << i << " is a corner ordre = " << n << std::endl;
      continue;
    }
    const int32_t p = ring.end[ring.first[i]], q = ring.end[ring.first[i] + 1];
    const float f = ring.angle[p];
    // Turns q's leaving direction into an arriving one, so that a straight passage gives turn 0:
    // leaving angles of 0 and 180 degrees become f = 0 and g = 0.
    const float g = ring.angle[q] < 0 ? ring.angle[q] + kPi : ring.angle[q] - kPi;
    const double turn = std::abs(g - f);
    const double limit = G.MaximalAngleOfCorner;
    if (verbosity > 9)
      std::cout << "     check angle " << i << " " << p << " " << q << " " << f * kDegree << " " << g * kDegree << " "
                << turn * kDegree << std::endl;
    // The difference of two angles can reach a full circle, so values near 360 degrees are slight
    // turns too. With a limit of 10 degrees, 355 is a turn of 5 and makes no corner, while 90
    // does.
    if (limit <= turn && turn <= 2 * double(kPi) - limit) {
      v.kind |= Corner;
      if (verbosity > 7)
        std::cout << "     The vertex " << i << " is a corner (angle) " << turn * kDegree << " " << limit * kDegree
                  << std::endl;
    }
    if (G.edges[p / 2].ref != G.edges[q / 2].ref) {
      v.kind |= Required;
      if (verbosity > 7) std::cout << "     The vertex " << i << " is Required ref" << std::endl;
    }
  }
}

// Each end records the end before it in its vertex's ring.
void LinkEnds(Geometry& G, const EndRing& ring) {
  for (int32_t i = 0; i < G.nbv; ++i) {
    const int32_t n = ring.count(i);
    for (int32_t j = 0; j < n; ++j) {
      // The ring closes on itself: with two ends each links to the other, with three each links to
      // its predecessor, and a lone end links to its own edge.
      const int32_t p = ring.end[ring.first[i] + j], q = ring.end[ring.first[i] + (j + 1) % n];
      GeomEdge& ek = G.edges[p / 2];
      GeomEdge& en = G.edges[q / 2];
      if (ek.v[p % 2] != en.v[q % 2]) {
        std::cerr << " Bug Adj edge " << p / 2 << " " << p % 2 << " " << q / 2 << " " << q % 2 << std::endl;
        raiseMeshFatal(1);
      }
      en.Adj[q % 2] = &ek;
      en.AdjEnd[q % 2] = p % 2;
      if (verbosity > 10) std::cout << " edges. Adj " << q / 2 << " " << q % 2 << " <--- " << p / 2 << " " << p % 2 << std::endl;
    }
  }
}

// A tangent given as zero is replaced, at an end that is no corner, by the chord joining the far
// ends of the two edges, which gives both edges the same line there. Tangents are then scaled to
// the edge's length and turned to point from v[0] to v[1]. For an edge from (0,0) to (2,0) and a
// neighbour's far end at (-1,-1), the chord (3,1) becomes about (1.90, 0.63).
void SetTangents(Geometry& G) {
  for (int32_t k = 0; k < G.nbe; ++k) {
    GeomEdge& e = G.edges[k];
    const R2 ab = e.v[1]->r - e.v[0]->r;
    const double d = std::sqrt((ab, ab));
    for (int l = 0; l < 2; ++l) {
      R2& t = e.tangent[l];
      if (t.x == 0 && t.y == 0 && !(e.v[l]->kind & Corner) && e.Adj[l]) {
        const GeomEdge& n = *e.Adj[l];
        t = e.v[1 - l]->r - n.v[1 - e.AdjEnd[l]]->r;
      }
      const double lt = std::sqrt((t, t));
      // No tangent was given and none derived, as at a corner; the flag stays unset.
      if (lt == 0) continue;
      t = t * (d / lt);
      if ((t, ab) < 0) t = -t;
      e.flag |= l == 0 ? TangentA : TangentB;
    }
  }
}

// Marks the curve that leaves e through its end opposite `start`; returns the vertex it ends at.
const GeomVertex* WalkCurve(Geometry& G, GeomEdge* e, int start) {
  const GeomVertex* v0 = e->v[start];
  for (int32_t steps = 0;; ++steps) {
    meshCheck(steps < G.nbe, MeshCheck::CurveWalk, "curve walk ends");
    e->flag |= MarkCurve;
    e->CurveNumber = G.NbCurves;
    const int out = 1 - start;
    const GeomVertex* v = e->v[out];
    // The test against v0 stops a closed curve that has no ending vertex when it comes back to its
    // start.
    if (v == v0 || v->EndsCurve()) return v;
    meshCheck(e->Adj[out] != nullptr, MeshCheck::CurveAdj, "e");
    start = e->AdjEnd[out];
    e = e->Adj[out];
  }
}

// Takes first the curves that have an ending vertex, entering each from there. Edges still
// unmarked then lie on closed loops without one.
void FindCurves(Geometry& G) {
  for (int32_t k = 0; k < G.nbe; ++k) G.edges[k].flag &= ~MarkCurve;
  G.NbCurves = 0;
  for (int32_t k = 0; k < G.nbe; ++k)
    for (int l = 0; l < 2; ++l) {
      GeomEdge& e = G.edges[k];
      if (!(e.flag & MarkCurve) && e.v[l]->EndsCurve()) {
        WalkCurve(G, &e, l);
        ++G.NbCurves;
      }
    }
  for (int32_t k = 0; k < G.nbe; ++k) {
    GeomEdge& e = G.edges[k];
    if (e.flag & MarkCurve) continue;
    WalkCurve(G, &e, 0);
    if (verbosity > 4)
      std::cout << "    Warning: Curve " << G.NbCurves + 1 << " without required vertex " << "so the vertex "
                << G.Number(e.v[0]) << " become required " << std::endl;
    // Gives the loop a vertex to start from, as DiscretiseBoundary enters curves only at vertices
    // that end one.
    e.v[0]->kind |= Required;
    ++G.NbCurves;
  }
  if (verbosity > 3)
    std::cout << "    End ReadGeometry: Number of curves in geometry is " << G.NbCurves << std::endl;
}

}  // namespace

void Geometry::Complete() {
  PrintRequired(*this, "     The geo vertices  ", " is required");
  const EndRing ring(*this);
  FindCorners(*this, ring);
  LinkEnds(*this, ring);
  SetTangents(*this);
  PrintRequired(*this, "     The  geo  vertices ", " is required ");
  if (nbe <= 0) {
    std::cerr << " Geometry without edges: no curve bounds a domain " << std::endl;
    raiseMeshFatal(kGeometryWithoutEdges);
  }
  FindCurves(*this);
}

}  // namespace zent
