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
  std::vector<char> fixed(size_t(nbv), 0);
  for (int32_t i = 0; i < NbVerticesOnGeomVertex; ++i) fixed[size_t(Number(VerticesOnGeomVertex[i].vertex))] = 1;
  for (int32_t i = 0; i < NbVerticesOnGeomEdge; ++i) fixed[size_t(Number(VerticesOnGeomEdge[i].vertex))] = 1;
  ReMakeTriangleContainingTheVertex();
  std::vector<Triangle*> star;
  std::vector<Vertex*> around;
  std::vector<int32_t> movedIn(size_t(nbv), -1);
  int32_t moves = 0;
  // Moves s to the mean of its neighbours when that raises the smallest angle around it, then
  // restores the empty-circle property of the sides that touch it.
  auto tryMove = [&](Vertex& s, int sweep) {
    const int32_t n = Number(&s);
    if (fixed[size_t(n)] || movedIn[size_t(n)] == sweep || !StarOf(s, star)) return false;
    around.clear();
    R2 mean;
    for (Triangle* t : star) {
      Vertex* q = t->v[PreviousEdge[t->CornerOf(&s)]];
      around.push_back(q);
      mean += q->r;
    }
    mean = mean / double(around.size());
    const I2 ip = toI2(mean);
    const R2 p = toR2(ip);
    if (WorstCosine(star, s, p, ip) >= WorstCosine(star, s, s.r, s.i)) return false;
    s.i = ip;
    s.r = p;
    movedIn[size_t(n)] = sweep;
    for (Triangle* t : star) {
      t->det = double(det(t->v[0]->i, t->v[1]->i, t->v[2]->i));
      for (int k = 0; k < 3; ++k) t->SetFlag(k, NoSwapMark, false);
    }
    OptimAroundVertex(s, 0);
    for (Vertex* q : around) OptimAroundVertex(*q, 0);
    ++moves;
    return true;
  };
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    const int32_t before = moves;
    for (int32_t i = 0; i < nbt; ++i) {
      engine::checkInterrupt();
      Triangle& t = triangles[i];
      if (!t.link || t.det <= 0 || CosSmallestAngle(t) <= bound) continue;
      for (int k = 0; k < 3; ++k)
        if (tryMove(*t.v[k], sweep)) break;
    }
    if (moves == before) break;
  }
  for (int32_t i = 0; i < nbv; ++i) vertices[i].t = nullptr;
  if (moves && quadtree) {  // the tree places vertices by position
    delete quadtree;
    quadtree = nullptr;
    MakeQuadTree();
  }
  if (verbosity > 3) std::cout << "    Vertices moved to raise angles below " << degrees << " degrees: " << moves << std::endl;
  return moves;
}

}  // namespace zent
