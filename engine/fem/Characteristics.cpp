/*
 * Follows a point backwards through the triangles along a velocity given at the vertices, and
 * reads a pair of fields where it stops. convectVertex gets a starting triangle from backTriangle,
 * then walkCharacteristic repeats one step: restart from a corner if the point is on one, compute
 * the rates of its barycentric coordinates, find the exit side, then cross it or stop inside. The
 * helpers update the triangle number and the three coordinates in place; the coordinates mean
 * nothing without the triangle they refer to.
 */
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
  for (int s = 0; s < p.nsupp; ++s) {
    const GridTriangle& t = *p.supp[s];
    triangle = number(&t);
    corner = cornerOf(t, &p);
    if (corner < 0) return BackStart::vertexMissing;
    const GridVertex &p0 = *t.v[0], &p1 = *t.v[1], &p2 = *t.v[2];
    // 2A times the rate of each barycentric coordinate along +(u, w).
    double g[3];
    g[2] = (double(p1.x) - p0.x) * w - (double(p1.y) - p0.y) * u;
    g[0] = (double(p2.x) - p1.x) * w - (double(p2.y) - p1.y) * u;
    // The three coordinates sum to 1, so their rates sum to 0.
    g[1] = -g[0] - g[2];
    // A backward move changes each coordinate by minus its rate: the vertex's own must fall from 1
    // while the other two, now 0, must not go negative. A rate of zero is accepted for those two,
    // which covers a move along a side.
    if (g[corner] > 0 && g[next(corner)] <= 1e-30 && g[next2(corner)] <= 1e-30) return BackStart::found;
  }
  return BackStart::noneFound;
}

namespace {

// The side through which the point leaves its triangle going backwards, after s time units, with its
// barycentric coordinates there; side -1 when none.
struct ExitPoint {
  int side = -1;
  double s = 0;
  double out[3] = {0, 0, 0};
};

// A backward move gives lambda - s * dl, so side j is reached at s = lambda[j] / dl[j]. From (0.5,
// 0.3, 0.2) with rates (1, -0.5, -0.5), side 0 is reached at s = 0.5 with coordinates (0, 0.55,
// 0.45).
ExitPoint exitPoint(const double lambda[3], const double dl[3]) {
  ExitPoint e;
  for (int j = 0; j < 3; ++j) {
    // Only a coordinate that falls can reach zero. One already near zero is skipped, or a point
    // that has just entered through a side could leave by it again at once.
    if (!(dl[j] > 1e-10 && lambda[j] > 1e-4)) continue;
    const double sj = lambda[j] / dl[j];
    const double la = lambda[next(j)] - sj * dl[next(j)], lb = lambda[next2(j)] - sj * dl[next2(j)];
    // The small negative tolerance keeps an exit close to a corner from being lost to rounding on
    // both of its sides.
    if (la > -1e-4 && lb > -1e-4) {
      e.side = j;
      e.s = sj;
      e.out[next(j)] = la;
      e.out[next2(j)] = lb;
      return e;
    }
  }
  return e;
}

void copy3(double to[3], const double from[3]) {
  for (int k = 0; k < 3; ++k) to[k] = from[k];
}

// Moves (triangle, lambda) through the exit side into the triangle across it; the end of the walk
// when there is none or it does not share the side.
std::optional<Grid::WalkEnd> crossSide(const Grid& g, const ExitPoint& exit, int& triangle, double lambda[3]) {
  const GridTriangle& tr = g.t[triangle];
  const GridEdge& side = *tr.e[exit.side];
  const GridTriangle* across = side.left == &tr ? side.right : side.left;
  if (!across) return Grid::WalkEnd::leavesDomain;
  // The same two vertices can be at other corner positions in the neighbour, so the coordinates
  // are carried over by vertex and not by index.
  const int ca = cornerOf(*across, tr.v[next(exit.side)]), cb = cornerOf(*across, tr.v[next2(exit.side)]);
  if (ca < 0 || cb < 0) return Grid::WalkEnd::inconsistent;
  triangle = g.number(across);
  lambda[0] = lambda[1] = lambda[2] = 0;
  lambda[ca] = exit.out[next(exit.side)];
  lambda[cb] = exit.out[next2(exit.side)];
  return std::nullopt;
}

}  // namespace

bool Grid::leaveVertex(const A<double>& U, const A<double>& V, double lambda[3], int& triangle) const {
  for (int j = 0; j < 3; ++j)
    if (lambda[j] > 0.9999) {
      int c = j;
      // At a corner the path may lead straight out of the current triangle, so the search is
      // redone around the vertex. With noneFound, triangle and c still name the last candidate and
      // the vertex's corner in it, so the coordinates set below fit it.
      if (backTriangle(U, V, number(t[triangle].v[j]), triangle, c) == BackStart::vertexMissing) return false;
      lambda[0] = lambda[1] = lambda[2] = 0;
      lambda[c] = 1;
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
  int steps = 0;
  bool crossed = false;    // a side has been crossed: a failed exit search may step back once
  bool retried = false;    // the last search failed and stepped back
  int previous = -1;       // triangle left by the last crossing
  double previousExit[3] = {0, 0, 0};  // the exit coordinates in it
  for (;;) {
    if (!leaveVertex(U, V, lambda, triangle)) return WalkEnd::inconsistent;
    for (;;) {
      double dl[3];
      if (!backwardRates(U, V, lambda, triangle, dl)) return WalkEnd::noVelocity;
      const ExitPoint exit = exitPoint(lambda, dl);
      if (exit.side < 0) {
        if (!crossed || retried) return WalkEnd::stuck;
        retried = true;
        ++steps;
        // The point on the shared side is the same in both triangles, so stepping back costs no
        // time. In the old triangle the crossed side has coordinate 0, which makes exitPoint look
        // for another one.
        triangle = previous;
        copy3(lambda, previousExit);
        continue;
      }
      retried = false;
      if (exit.s > dt) {
        // The time runs out before the side: (0.5, 0.3, 0.2) with rates (1, -0.5, -0.5) and dt =
        // 0.2 ends at (0.3, 0.4, 0.3).
        for (int k = 0; k < 3; ++k) lambda[k] -= dt * dl[k];
        dt = 0;
        return WalkEnd::inside;
      }
      dt -= exit.s;
      const int left = triangle;
      if (const std::optional<WalkEnd> end = crossSide(*this, exit, triangle, lambda)) return *end;
      previous = left;
      copy3(previousExit, exit.out);
      crossed = true;
      const int before = steps++;
      // Steps back count as well as crossings, which bounds a walk that keeps going round. When it
      // ends here, the point is given in the triangle just left, and dt keeps what was not used.
      if (dt > 1e-10 && before <= 50) break;
      triangle = previous;
      copy3(lambda, previousExit);
      return WalkEnd::timeUsed;
    }
  }
}

std::array<double, 2> Grid::convectVertex(const A<std::array<double, 2>>& F, const A<double>& U, const A<double>& V,
                                         double dt, int vertex) const {
  if (std::fabs(U[vertex]) + std::fabs(V[vertex]) < 1e-10) return F[vertex];
  int tri = 0, corner = 0;
  // No support triangle lies upstream, as at a vertex where the flow enters the domain, so the
  // vertex keeps its own value.
  if (backTriangle(U, V, vertex, tri, corner) != BackStart::found) return F[vertex];
  double lambda[3] = {0, 0, 0};
  lambda[corner] = 1;
  walkCharacteristic(U, V, lambda, dt, tri);
  double r0 = 0, r1 = 0;
  for (int k = 0; k < 3; ++k) {
    const std::array<double, 2>& f = F[number(t[tri].v[k])];
    r0 += lambda[k] * f[0];
    r1 += lambda[k] * f[1];
  }
  return {r0, r1};
}
