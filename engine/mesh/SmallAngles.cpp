#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "core/interrupt.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshCheck.h"
#include "mesh/QuadTree.h"
#include "mesh/TurnAroundVertex.h"

namespace zent {

namespace {

// Sweeps over the triangles still below the bound; a sweep moves each vertex at most once.
constexpr int kSweeps = 8;

// Cosine of the smallest angle of the triangle (a, b, c): the one facing the shortest side.
double CosSmallestAngle(const R2& a, const R2& b, const R2& c) {
  const R2 ab = b - a, bc = c - b, ca = a - c;
  const double lab = (ab, ab), lbc = (bc, bc), lca = (ca, ca);
  // The angle at the corner away from the shortest side, between the two other sides.
  if (lbc <= lab && lbc <= lca) return -(ab, ca) / std::sqrt(lab * lca);
  if (lca <= lab && lca <= lbc) return -(ab, bc) / std::sqrt(lab * lbc);
  return -(bc, ca) / std::sqrt(lbc * lca);
}

double CosSmallestAngle(const Triangle& t) { return CosSmallestAngle(t.v[0]->r, t.v[1]->r, t.v[2]->r); }

// The triangles around s, all inside the domain; empty when one is not.
bool StarOf(Vertex& s, std::vector<Triangle*>& star) {
  star.clear();
  if (!s.hasTriangle()) return false;
  TurnAroundVertex turn{s.t, s.tIndex};
  Triangle* start = turn.t;
  do {
    if (!turn.t->link || turn.t->det <= 0) return false;
    star.push_back(turn.t);
    meshCheck(star.size() < 2000, MeshCheck::NewPointsTurn, "k<2000");
    turn.step();
  } while (turn.t != start);
  return true;
}

// The largest cosine of the smallest angles of the star with s at p (p's integer position ip),
// or 2 when a triangle would turn over.
double WorstCosine(const std::vector<Triangle*>& star, const Vertex& s, const R2& p, const I2& ip) {
  double worst = -1;
  for (const Triangle* t : star) {
    I2 q[3];
    R2 r[3];
    for (int k = 0; k < 3; ++k) {
      const bool moved = t->v[k] == &s;
      q[k] = moved ? ip : t->v[k]->i;
      r[k] = moved ? p : t->v[k]->r;
    }
    if (det(q[0], q[1], q[2]) <= 0) return 2;
    worst = std::max(worst, CosSmallestAngle(r[0], r[1], r[2]));
  }
  return worst;
}

}  // namespace

int32_t Triangles::RaiseSmallAngles(double degrees) {
  const double bound = std::cos(degrees * M_PI / 180);
  auto small = [&](const Triangle& t) { return t.link && t.det > 0 && CosSmallestAngle(t) > bound; };
  // The few triangles to repair, found once; later sweeps look only around the vertices moved.
  std::vector<int32_t> work, next;
  for (int32_t i = 0; i < nbt; ++i)
    if (small(triangles[i])) work.push_back(i);
  if (work.empty()) return 0;
  std::vector<char> fixed(size_t(nbv), 0);
  for (int32_t i = 0; i < NbVerticesOnGeomVertex; ++i) fixed[size_t(Number(VerticesOnGeomVertex[i].vertex))] = 1;
  for (int32_t i = 0; i < NbVerticesOnGeomEdge; ++i) fixed[size_t(Number(VerticesOnGeomEdge[i].vertex))] = 1;
  std::vector<Triangle*> star;
  std::vector<Vertex*> around, touched;
  std::vector<int32_t> movedIn(size_t(nbv), -1);
  int32_t moves = 0;
  // Moves s to the mean of its neighbours when that raises the smallest angle around it, then
  // restores the empty-circle property of the sides that touch it.
  auto tryMove = [&](Triangle& t, int k, int sweep) {
    Vertex& s = *t.v[k];
    const int32_t n = Number(&s);
    if (fixed[size_t(n)] || movedIn[size_t(n)] == sweep) return false;
    s.t = &t;  // the vertex links were dropped after generation
    s.tIndex = int16_t(k);
    if (!StarOf(s, star)) return false;
    around.clear();
    R2 mean;
    for (Triangle* u : star) {
      Vertex* q = u->v[PreviousEdge[u->CornerOf(&s)]];
      around.push_back(q);
      mean += q->r;
    }
    mean = mean / double(around.size());
    const I2 ip = toI2(mean);
    const R2 p = toR2(ip);
    if (WorstCosine(star, s, p, ip) >= WorstCosine(star, s, s.r, s.i)) return false;
    if (quadtree) quadtree->RemoveVertex(s);
    s.i = ip;
    s.r = p;
    if (quadtree) quadtree->AddVertex(s);
    movedIn[size_t(n)] = sweep;
    for (Triangle* u : star) {
      u->det = double(det(u->v[0]->i, u->v[1]->i, u->v[2]->i));
      for (int j = 0; j < 3; ++j) u->SetFlag(j, NoSwapMark, false);
      u->LinkCorners();
    }
    OptimAroundVertex(s, 0);
    for (Vertex* q : around) OptimAroundVertex(*q, 0);
    touched.push_back(&s);
    touched.insert(touched.end(), around.begin(), around.end());
    ++moves;
    return true;
  };
  for (int sweep = 0; sweep < kSweeps && !work.empty(); ++sweep) {
    touched.clear();
    for (const int32_t i : work) {
      engine::checkInterrupt();
      Triangle& t = triangles[i];
      if (!small(t)) continue;
      for (int k = 0; k < 3; ++k)
        if (tryMove(t, k, sweep)) break;
    }
    // The next sweep: the triangles around every vertex a move or its swaps touched.
    next.clear();
    for (Vertex* v : touched)
      if (StarOf(*v, star))
        for (const Triangle* u : star)
          if (small(*u)) next.push_back(Number(u));
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    std::swap(work, next);
  }
  for (int32_t i = 0; i < nbv; ++i) vertices[i].t = nullptr;
  if (verbosity > 3) std::cout << "    Vertices moved to raise angles below " << degrees << " degrees: " << moves << std::endl;
  return moves;
}

}  // namespace zent
