/*
 * Moves vertices one at a time to even out edge lengths measured in the metric, then swaps edges
 * if the mesh has no quadrilaterals. For each vertex a target is averaged from its neighbours, the
 * metric there is interpolated from the background mesh, and the move is applied in place. The
 * surrounding triangles are then tested, and a bad result restores the saved vertex and its
 * determinants. Later vertices in the same iteration already see the moved ones.
 */
#include "mesh/Smooth.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "mesh/MeshCheck.h"
#include "mesh/TurnAroundVertex.h"

namespace zent {

namespace {

// Calls f on every triangle around p; the turn is bounded by the number of triangles.
template <class F>
void ForEachAround(Vertex& p, int32_t nbt, F&& f) {
  TurnAroundVertex turn{p.t, p.tIndex};
  const Triangle* start = turn.t;
  int32_t k = 0;
  do {
    meshCheck(k++ <= nbt, MeshCheck::SmoothTurn, "k<2000");
    f(turn);
    // Turning needs a neighbour across each side, so the triangles around p must form a closed
    // ring.
    meshCheck(turn.across() != nullptr, MeshCheck::WalkRim, "t->adj[j]");
    turn.step();
  } while (turn.t != start);
}

// Quality of the quadrilateral made by t and its neighbour across the hidden side h.
double QuadAcross(const Triangle& t, int h) {
  const Triangle& u = *t.adj[h];
  // The hidden side is the diagonal, so corners of the shared side alternate with the two opposite
  // corners.
  return QuadQuality(*t.v[h], *t.v[NextEdge[h]], *u.v[t.AdjSide(h)], *t.v[PreviousEdge[h]]);
}

}  // namespace

double QuadQuality(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  const Vertex* q[4] = {&a, &b, &c, &d};
  R2 u[4];
  for (int i = 0; i < 4; ++i) {
    const R2 s = q[(i + 1) % 4]->r - q[i]->r;
    // R2 overloads the comma operator as the dot product, so (s, s) is the squared length.
    const double l = std::sqrt((s, s));
    if (l == 0) return 0;
    u[i] = s / l;
  }
  // u[3] arrives at corner 0 and u[0] leaves it, so each product is the sine of the turn at one
  // corner.
  double cmin = cross(u[3], u[0]);
  for (int i = 1; i < 4; ++i) cmin = std::min(cmin, cross(u[i - 1], u[i]));
  if (cmin <= 0) return cmin;
  double cmax = 0;
  for (int i = 0; i < 4; ++i) {
    const Vertex& v = *q[i];
    const R2 in = q[(i + 3) % 4]->r - v.r, out = q[(i + 1) % 4]->r - v.r;
    const double c = (v.m.apply(in), out) / (v.m.length(in) * v.m.length(out));
    cmax = std::max(cmax, std::abs(c));
  }
  // In the identity metric a square gives 1, and a parallelogram with 60 and 120 degree corners
  // gives 0.5.
  return 1 - cmax;
}

double SmoothVertex(Vertex& p, Triangles& th, Triangles& bth, Triangle*& tstart, double omega) {
  if (!p.hasTriangle()) return 0;
  const Vertex saved = p;
  R2 sum;
  int count = 0;
  bool onHull = false;
  ForEachAround(p, th.nbt, [&](const TurnAroundVertex& turn) {
    if (turn.t->Outside()) {
      onHull = true;
      return;
    }
    // A hidden side is a quadrilateral's diagonal, so its far end does not count as a neighbour.
    if (turn.t->side[turn.side()] & HiddenSide) return;
    const Vertex& q = *turn.neighbour();
    const R2 qp = p.r - q.r;
    // This is the point at unit metric length from q toward p: if the edge measures 2, it is the
    // midpoint.
    sum += q.r + qp / LengthInterpole(p.m, q.m, qp);
    ++count;
  });
  // Moving a hull vertex could make the hull non-convex.
  if (onHull || count < 4) return 0;
  const R2 pNew = p.r + omega * (sum / count - p.r);
  const R2 move = pNew - p.r;
  const double delta = (move, move);

  const I2 pb = bth.toI2(pNew);
  Icoor2 dete[3];
  Triangle* tb = bth.FindTriangleContaining(pb, dete, tstart);
  // Outside the background domain there is no triangle to interpolate in, so the metric comes from
  // the nearest boundary edge.
  if (tb->det < 0) {
    double a, b;
    const SideRef e = bth.NearestBoundaryEdge(pb, tb, a, b);
    p.m = Interpolate(a, e.EdgeVertex(0)->m, b, e.EdgeVertex(1)->m);
    tstart = e.t;
  } else {
    // Dividing by the sum turns the three areas into weights: 2, 3 and 5 give 0.2, 0.3 and 0.5.
    const double s = double(dete[0]) + double(dete[1]) + double(dete[2]);
    p.m = Interpolate(dete[0] / s, tb->v[0]->m, dete[1] / s, tb->v[1]->m, dete[2] / s, tb->v[2]->m);
    tstart = tb;
  }
  p.r = pNew;
  // The determinants below are computed from p.i, so it must be updated before they are.
  p.i = th.toI2(pNew);

  auto recomputeDets = [&](const TurnAroundVertex& turn) {
    Triangle& t = *turn.t;
    t.det = double(det(t.v[0]->i, t.v[1]->i, t.v[2]->i));
  };
  bool refused = false;
  ForEachAround(p, th.nbt, [&](const TurnAroundVertex& turn) {
    recomputeDets(turn);
    Triangle& t = *turn.t;
    // A flat triangle is refused as well: it would stop later walks.
    if (t.det <= 0) refused = true;
    for (int h = 0; h < 3; ++h) {
      // The marks are cleared even after a refusal, so the loop runs through the whole ring in
      // either case.
      t.SetFlag(h, NoSwapMark, false);
      if (refused || !t.link || !(t.side[h] & HiddenSide)) continue;
      const double qNew = QuadAcross(t, h);
      const R2 r = p.r;
      const Metric m = p.m;
      // Only r and m are put back for the comparison, since QuadQuality reads nothing else of a
      // vertex.
      p.r = saved.r;
      p.m = saved.m;
      const double qOld = QuadAcross(t, h);
      p.r = r;
      p.m = m;
      if (qNew < qOld) refused = true;
    }
  });
  if (refused) {
    p = saved;
    // The first pass stored determinants for the refused position, so they are recomputed from the
    // restored one.
    ForEachAround(p, th.nbt, recomputeDets);
  }
  return delta;
}

void Triangles::SmoothingVertex(int nbiter, double omega) {
  ReMakeTriangleContainingTheVertex();
  // Last background triangle found for each vertex; vertices on the geometry hold the mark.
  Triangle fixedMark;
  // A null entry means no background triangle is known yet. The address of fixedMark serves only
  // as a tag that excludes a vertex from moves and swaps.
  std::vector<Triangle*> start(nbv, nullptr);
  for (int32_t i = 0; i < NbVerticesOnGeomVertex; ++i) start[Number(VerticesOnGeomVertex[i].vertex)] = &fixedMark;
  for (int32_t i = 0; i < NbVerticesOnGeomEdge; ++i) start[Number(VerticesOnGeomEdge[i].vertex)] = &fixedMark;
  if (verbosity > 2) std::cout << " -- SmoothingVertex: nb Iteration = " << nbiter << " Omega = " << omega << std::endl;
  BTh->MakeQuadTree();
  for (int k = 0; k < nbiter; ++k) {
    // Holds a squared length, including that of refused moves, so it does not show that a vertex
    // really moved.
    double largest = 0;
    for (int32_t i = 0; i < nbv; ++i)
      if (start[i] != &fixedMark) largest = std::max(largest, SmoothVertex(vertices[i], *this, *BTh, start[i], omega));
    int32_t swaps = 0;
    if (NbOfQuad == 0)
      for (int32_t i = 0; i < nbv; ++i)
        if (start[i] != &fixedMark && vertices[i].hasTriangle()) swaps += OptimAroundVertex(vertices[i], 0);
    if (verbosity > 3)
      std::cout << "    Move max = " << std::sqrt(largest) << " iteration = " << k << " Nb of Swap = " << swaps
                << std::endl;
  }
}

}  // namespace zent
