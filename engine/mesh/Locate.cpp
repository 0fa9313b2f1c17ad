#include "mesh/Locate.h"

#include <algorithm>
#include <cmath>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshCheck.h"

namespace zent {

namespace {

inline Icoor2 Dot(const I2& u0, const I2& u1, const I2& v0, const I2& v1) {
  return Icoor2(u1.x - u0.x) * (v1.x - v0.x) + Icoor2(u1.y - u0.y) * (v1.y - v0.y);
}

// Weights of p projected on [A, B], clamped to the segment.
void ProjectionWeights(const I2& p, const I2& A, const I2& B, double& a, double& b) {
  const double c = double(Dot(A, p, A, B));
  const double l2 = double(Dot(A, B, A, B));
  if (c <= 0 || l2 <= 0) {
    a = 1, b = 0;
  } else if (c >= l2) {
    a = 0, b = 1;
  } else {
    b = c / l2;
    a = 1 - b;
  }
}

// Squared distance from p to [A, B]; where says which point is nearest: 0 A, 1 B, -1 inside.
double DistanceToSegment(const I2& p, const I2& A, const I2& B, int& where) {
  const double c = double(Dot(A, p, A, B));
  const double l2 = double(Dot(A, B, A, B));
  const double pa = double(Dot(A, p, A, p));
  if (c <= 0) {
    where = 0;
    return pa;
  }
  if (c >= l2) {
    where = 1;
    return double(Dot(B, p, B, p));
  }
  where = -1;
  const double cr = double(det(A, B, p));
  return cr * cr / l2;
}

inline bool Inside(const Triangle* t) { return t->link != nullptr; }

// Turning around a corner: side (iv+1)%3 of t touches corner iv; crossing it reaches the next
// triangle around the same vertex.
struct Turn {
  Triangle* t;
  int iv;
  int side() const { return NextEdge[iv]; }
  Triangle* across() const { return t->adj[side()]; }
  void step() {
    const int e = t->AdjSide(side());
    t = t->adj[side()];
    iv = NextEdge[e];
  }
};

}  // namespace

SideRef Triangles::NearestBoundaryEdge(const I2& p, Triangle* t, double& a, double& b) const {
  int k = t->NullCorner();
  meshCheck(k >= 0, MeshCheck::HullNoInfinity, "k>=0");
  int dir = 0;  // previous move: 1 forward, -1 backward
  for (int kkk = 0;; ++kkk) {
    meshCheck(kkk < 1000 && k >= 0, MeshCheck::HullWalk, "kkk++<1000");
    const SideRef e(t, k);
    const I2& A0 = e.EdgeVertex(0)->i;
    const I2& B0 = e.EdgeVertex(1)->i;
    const Icoor2 c = Dot(A0, p, A0, B0);
    if (c < 0) {
      if (dir > 0) {
        a = 1, b = 0;
        return e;
      }
      // to the hull side ending at A0
      t = t->adj[PreviousEdge[k]];
      k = t->NullCorner();
      dir = -1;
      continue;
    }
    const Icoor2 d = Dot(p, B0, A0, B0);
    if (d >= 0) {
      meshCheck(c + d != 0, MeshCheck::HullDegenerate, "IJ2");
      a = double(d) / double(c + d);
      b = double(c) / double(c + d);
      return e;
    }
    if (dir < 0) {
      a = 0, b = 1;
      return e;
    }
    t = t->adj[NextEdge[k]];  // to the hull side starting at B0
    k = t->NullCorner();
    dir = 1;
  }
}

SideRef Triangles::ProjectOnBoundary(const I2& p, Triangle* t, double& a, double& b) const {
  meshCheck(!Inside(t), MeshCheck::ProjectInside, "t->link == 0");
  SideRef best;
  double dbest = 0;
  int cas = -2;
  // (1) From each corner, the first boundary side met when turning around it.
  for (int iv = 0; iv < 3; ++iv) {
    if (!t->v[iv]) continue;
    Turn turn{t, iv};
    for (int k = 0;; ++k) {
      meshCheck(k < 2000, MeshCheck::ProjectTurn, "k<2000");
      Triangle* u = turn.across();
      if (Inside(turn.t) != Inside(u)) {
        const SideRef e(turn.t, turn.side());
        int where;
        const double d = DistanceToSegment(p, e.EdgeVertex(0)->i, e.EdgeVertex(1)->i, where);
        if (cas == -2 || d < dbest) best = e, dbest = d, cas = where;
        break;
      }
      turn.step();
      if (turn.t == t) break;
    }
  }
  meshCheck(cas != -2, MeshCheck::ProjectNone, "cas !=-2");
  // (2) The nearest point is a vertex: look at the other boundary sides around it, moving on to a
  // nearer vertex while there is one.
  if (cas >= 0) {
    if (cas == 1) best = best.Opposite();
    Vertex* s = best.EdgeVertex(0);
    auto dist = [&](const Vertex* v) { return double(Dot(v->i, p, v->i, p)); };
    Turn turn{best.t, best.t->CornerOf(s)};
    Triangle* start = turn.t;
    for (int kkk = 0;; ++kkk) {
      meshCheck(best.EdgeVertex(0) == s && kkk < 10000, MeshCheck::ProjectWalk,
                "edge.EdgeVertex(0)==s && kkk++<10000");
      Triangle* u = turn.across();
      if (Inside(turn.t) != Inside(u)) {
        const SideRef e(turn.t, turn.side());
        // the side touches s at one end; q is the other one
        const bool sFirst = e.EdgeVertex(0) == s;
        Vertex* q = e.EdgeVertex(sFirst ? 1 : 0);
        if (q && dist(q) < dist(best.EdgeVertex(1))) {
          best = sFirst ? e : e.Opposite();
          if (dist(q) < dist(s)) {
            best = best.Opposite();  // q first
            s = q;
            turn = Turn{best.t, best.t->CornerOf(s)};
            start = turn.t;
            continue;
          }
        }
      }
      turn.step();
      if (turn.t == start) break;
    }
  }
  meshCheck(best.t != nullptr, MeshCheck::ProjectResult, "(Triangle *) er");
  ProjectionWeights(p, best.EdgeVertex(0)->i, best.EdgeVertex(1)->i, a, b);
  return best;
}

namespace {

// Every caller hands over a computed point: one that is not finite has no integer position.
I2 ClampedPosition(const Triangles& th, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y))
    throw ErrorExec(Chaine(" A function is evaluated at a point that is not finite"));
  return th.toI2(R2(std::clamp(x, th.pmin.x, th.pmax.x), std::clamp(y, th.pmin.y, th.pmax.y)));
}

}  // namespace

int32_t LocateForInterpolation(Triangles* th, double x, double y, double w[3], int& inside) {
  AssertFail(th == nullptr, "&Th", __FILE__, __LINE__);
  currentMesh = th;
  const I2 p = ClampedPosition(*th, x, y);
  Icoor2 dete[3];
  Triangle* t = th->FindTriangleContaining(p, dete);
  if (Inside(t)) {
    for (int k = 0; k < 3; ++k) w[k] = double(dete[k]) / t->det;
    inside = 1;
    return th->Number(t);
  }
  inside = 0;
  double a, b;
  SideRef e = th->ProjectOnBoundary(p, t, a, b);
  Vertex* va = e.EdgeVertex(0);
  Vertex* vb = e.EdgeVertex(1);
  if (!Inside(e.t)) e = e.Opposite();
  meshCheck(Inside(e.t), MeshCheck::ProjectNoInside, "tc->link");
  Triangle* tc = e.t;
  for (int k = 0; k < 3; ++k) w[k] = tc->v[k] == va ? a : tc->v[k] == vb ? b : 1 - a - b;
  return th->Number(tc);
}

int32_t LocateInside(Triangles* th, double x, double y, double w[3]) {
  AssertFail(th == nullptr, "&Th", __FILE__, __LINE__);
  currentMesh = th;
  const I2 p = ClampedPosition(*th, x, y);
  Icoor2 dete[3];
  Triangle* t = th->FindTriangleContaining(p, dete);
  if (!Inside(t)) return -1;
  for (int k = 0; k < 3; ++k) w[k] = double(dete[k]) / t->det;
  return th->Number(t);
}

}  // namespace zent
