#include <algorithm>
#include <cmath>
#include <optional>

#include "fem/Grid.h"

namespace {
inline int next(int i) { return (i + 1) % 3; }
inline int next2(int i) { return (i + 2) % 3; }

int cornerOf(const GridTriangle& t, const GridVertex* p) {
  for (int c = 0; c < 3; ++c)
    if (t.v[c] == p) return c;
  return -1;
}
}  // namespace

Grid::BackStart Grid::backTriangle(const A<double>& U, const A<double>& V, int vertex, int& triangle,
                                   int& corner) const {
  const GridVertex& p = v[vertex];
  const double u = U[vertex], w = V[vertex];
  for (const int code : cornersAt(vertex)) {
    triangle = code / 3;
    const GridTriangle& t = this->t[triangle];
    corner = cornerOf(t, &p);
    if (corner < 0) return BackStart::vertexMissing;
    const GridVertex &p0 = *t.v[0], &p1 = *t.v[1], &p2 = *t.v[2];
    // 2A times the rate of each barycentric coordinate along +(u, w).
    double g[3];
    g[2] = (double(p1.x) - p0.x) * w - (double(p1.y) - p0.y) * u;
    g[0] = (double(p2.x) - p1.x) * w - (double(p2.y) - p1.y) * u;
    g[1] = -g[0] - g[2];
    if (g[corner] > 0 && g[next(corner)] <= 1e-30 && g[next2(corner)] <= 1e-30) return BackStart::found;
  }
  return BackStart::noneFound;
}

namespace {

// A point within rounding of a corner is at the corner, where the triangle it enters is chosen among
// all those around it.
constexpr double atCorner = 1 - 1e-12;

// The side through which the point leaves its triangle first going backwards, after s time units,
// with its barycentric coordinates there; side -1 when none. A straight path cannot leave through
// the side it came in by (entry, -1 at the start); a point on a side it moves out through leaves at
// once.
struct ExitPoint {
  int side = -1;
  double s = 0;
  double out[3] = {0, 0, 0};
};

ExitPoint exitPoint(const double lambda[3], const double dl[3], int entry) {
  ExitPoint e;
  for (int j = 0; j < 3; ++j) {
    if (j == entry || !(dl[j] > 1e-10)) continue;
    const double sj = std::max(lambda[j], 0.0) / dl[j];
    if (e.side < 0 || sj < e.s) {
      e.side = j;
      e.s = sj;
    }
  }
  if (e.side >= 0)
    for (const int k : {next(e.side), next2(e.side)}) e.out[k] = lambda[k] - e.s * dl[k];
  return e;
}

// Moves (triangle, lambda) through the exit side into the triangle across it, entry becoming that
// side's position there; the end of the walk when there is none or it does not share the side.
std::optional<Grid::WalkEnd> crossSide(const Grid& g, const ExitPoint& exit, int& triangle, double lambda[3],
                                       int& entry) {
  const GridTriangle& tr = g.t[triangle];
  const GridEdge& side = *tr.e[exit.side];
  const GridTriangle* across = side.left == &tr ? side.right : side.left;
  if (!across) return Grid::WalkEnd::leavesDomain;
  const int ca = cornerOf(*across, tr.v[next(exit.side)]), cb = cornerOf(*across, tr.v[next2(exit.side)]);
  if (ca < 0 || cb < 0) return Grid::WalkEnd::inconsistent;
  triangle = g.number(across);
  lambda[0] = lambda[1] = lambda[2] = 0;
  lambda[ca] = exit.out[next(exit.side)];
  lambda[cb] = exit.out[next2(exit.side)];
  entry = 3 - ca - cb;
  return std::nullopt;
}

}  // namespace

bool Grid::leaveVertex(const A<double>& U, const A<double>& V, double lambda[3], int& triangle, int& entry) const {
  for (int j = 0; j < 3; ++j)
    if (lambda[j] > atCorner) {
      int c = j;
      if (backTriangle(U, V, number(t[triangle].v[j]), triangle, c) == BackStart::vertexMissing) return false;
      lambda[0] = lambda[1] = lambda[2] = 0;
      lambda[c] = 1;
      entry = -1;
      break;
    }
  return true;
}

bool Grid::backwardRates(const A<double>& U, const A<double>& V, const double lambda[3], int triangle,
                         double dl[3]) const {
  const GridTriangle& tr = t[triangle];
  double u = 0, w = 0;
  for (int k = 0; k < 3; ++k) {
    const int p = number(tr.v[k]);
    u += lambda[k] * U[p];
    w += lambda[k] * V[p];
  }
  // dl is left unset here, so the caller must not use it after false.
  if (std::fabs(u) + std::fabs(w) < 1e-10) return false;
  for (int k = 0; k < 3; ++k) {
    const GridVertex &a = *tr.v[next(k)], &b = *tr.v[next2(k)];
    // The velocity at lambda is taken as constant for the whole step through this triangle. The
    // values are the forward rates; callers subtract them to go back.
    dl[k] = ((double(b.x) - a.x) * w - (double(b.y) - a.y) * u) / (2.0 * tr.area);
  }
  return true;
}

Grid::WalkEnd Grid::walkCharacteristic(const A<double>& U, const A<double>& V, double lambda[3], double& dt,
                                       int& triangle) const {
  int entry = -1;  // the side of triangle the point came in by
  for (int steps = 0;; ++steps) {
    if (!leaveVertex(U, V, lambda, triangle, entry)) return WalkEnd::inconsistent;
    double dl[3];
    if (!backwardRates(U, V, lambda, triangle, dl)) return WalkEnd::noVelocity;
    const ExitPoint exit = exitPoint(lambda, dl, entry);
    if (exit.side < 0) return WalkEnd::stuck;
    if (exit.s > dt) {
      for (int k = 0; k < 3; ++k) lambda[k] -= dt * dl[k];
      dt = 0;
      return WalkEnd::inside;
    }
    dt -= exit.s;
    const int left = triangle;
    if (const std::optional<WalkEnd> end = crossSide(*this, exit, triangle, lambda, entry)) return *end;
    if (dt > 1e-10 && steps <= 50) continue;
    triangle = left;
    std::copy(exit.out, exit.out + 3, lambda);
    return WalkEnd::timeUsed;
  }
}

bool Grid::vertexFoot(const A<double>& U, const A<double>& V, double dt, int vertex, int& triangle,
                      double lambda[3]) const {
  if (std::fabs(U[vertex]) + std::fabs(V[vertex]) < 1e-10) return false;
  int corner = 0;
  if (backTriangle(U, V, vertex, triangle, corner) != BackStart::found) return false;
  lambda[0] = lambda[1] = lambda[2] = 0;
  lambda[corner] = 1;
  walkCharacteristic(U, V, lambda, dt, triangle);
  return true;
}
