#include <cmath>
#include <cstdio>
#include <vector>

#include "core/clerror.h"
#include "mesh/MeshGeom.h"

namespace zent {

namespace {

// Blending weights of the end points and end tangents at theta, with their first and second
// derivatives (index 0, 1, 2); single precision as the curve definition requires.
struct Blend {
  float a[3], b[3], ta[3], tb[3];
  Blend(int32_t flag, float t) {
    const float u = 1 - t;
    ta[0] = ta[1] = ta[2] = tb[0] = tb[1] = tb[2] = 0;
    if ((flag & TangentA) && (flag & TangentB)) {
      const float c = (3 - 2 * t) * t * t;
      b[0] = c, b[1] = 6 * t * u, b[2] = 6 - 12 * t;
      ta[0] = u * u * t, ta[1] = 1 - 4 * t + 3 * t * t, ta[2] = 6 * t - 4;
      tb[0] = (t - 1) * t * t, tb[1] = 3 * t * t - 2 * t, tb[2] = 6 * t - 2;
    } else if (flag & TangentA) {
      b[0] = t * t, b[1] = 2 * t, b[2] = 2;
      ta[0] = t - t * t, ta[1] = 1 - 2 * t, ta[2] = -2;
    } else if (flag & TangentB) {
      b[0] = 1 - u * u, b[1] = 2 * u, b[2] = -2;
      tb[0] = u * u - u, tb[1] = 2 * t - 1, tb[2] = 2;
    } else {
      b[0] = t, b[1] = 1, b[2] = 0;
    }
    a[0] = 1 - b[0], a[1] = -b[1], a[2] = -b[2];
  }
  R2 at(const GeomEdge& e, int d) const {
    return e.v[0]->r * a[d] + e.v[1]->r * b[d] + e.tangent[0] * ta[d] + e.tangent[1] * tb[d];
  }
};

float CheckedTheta(double theta) {
  AssertFail(!(theta >= 0), "theta >=0", __FILE__, __LINE__);
  AssertFail(!(theta <= 1), "theta <=1", __FILE__, __LINE__);
  return float(theta);
}

}  // namespace

R2 GeomEdge::F(double theta) const { return Blend(flag, CheckedTheta(theta)).at(*this, 0); }

R2 GeomEdge::TangentAndCurvature(double theta, double& curvature) const {
  curvature = 0;
  const Blend w(flag, CheckedTheta(theta));
  if (!(flag & (TangentA | TangentB))) return v[1]->r - v[0]->r;
  const R2 t = w.at(*this, 1), t2 = w.at(*this, 2);
  const double n2 = (t, t);
  if (!(n2 > 1e-20)) return t;
  const double n = std::sqrt(n2);
  curvature = std::abs(cross(t, t2)) / (n2 * n);
  return t / n;
}

namespace {

constexpr int kMaxChain = 50;  // geometric edges walked on each side of the edge under a mesh edge

// One geometric edge of the chain under a mesh edge, walked from end `in` to end 1 - in.
struct ChainLink {
  GeomEdge* e;
  int in;
};

bool AnchorOnEdge(const GeomAnchor& a, const GeomEdge* e) { return !a.OnGeomVertex() && a.onGeomEdge == e; }
bool AnchorAt(const GeomAnchor& a, const GeomVertex* v) { return a.OnGeomVertex() && a.onGeomVertex == v; }

// Curve parameter of anchor a on e (an anchor on a vertex of e is the parameter of that end).
double ParameterOn(const GeomAnchor& a, const GeomEdge* e) {
  if (!a.OnGeomVertex()) return a.abscissa;
  return a.onGeomVertex == e->v[0] ? 0 : 1;
}

// Walks from e through its end `end` until `a` lies on the current edge or at its far vertex; the
// edges met after e go to chain. False when the anchor is not met within kMaxChain edges.
bool WalkTo(const Geometry& G, GeomEdge* e, int end, const GeomAnchor& a, std::vector<ChainLink>& chain, bool trace) {
  for (int steps = 0;; ++steps) {
    if (AnchorOnEdge(a, e) || AnchorAt(a, e->v[end])) return true;
    if (steps >= kMaxChain - 1 || !e->Adj[end]) {
      if (trace)
        std::fprintf(stderr, "bug: walk from geometric edge %d stopped after %d edges at vertex %d\n", G.Number(e),
                     steps, G.Number(e->v[end]));
      return false;
    }
    const int touching = e->AdjEnd[end];
    e = e->Adj[end];
    end = 1 - touching;
    chain.push_back({e, touching});
    if (trace) std::fprintf(stderr, "bug: step %d to geometric edge %d\n", steps, G.Number(e));
  }
}

[[noreturn]] void TooFine(bool backward) {
  std::fprintf(stderr, "   The mesh of the  Geometry is to fine:%s\n", backward ? " " : "");
  std::fprintf(stderr, "     1)  a mesh edge  contening more than %d geometrical edges.\n", kMaxChain);
  std::fprintf(stderr, "     2)  code bug : be sure that we call   Triangles::SetVertexFieldOn() before \n");
  std::fprintf(stderr, "   To solve the problem do a coarsening of the geometrical mesh \n");
  std::fprintf(stderr, " or change the constant value of mxe in MeshGeom line %d( dangerous way )\n",
               backward ? 565 : 594);
  raiseMeshFatal(backward ? 222 : 223);
}

}  // namespace

GeomEdge* Geometry::ProjectOnCurve(const Edge& e, double s, Vertex& V, GeomAnchor& GV) const {
  AssertFail(!(e.v[0]->tIndex == 8 && e.v[0]->on && e.v[1]->tIndex == 8 && e.v[1]->on), "e[0].on && e[1].on",
             __FILE__, __LINE__);
  AssertFail(!e.on, "on", __FILE__, __LINE__);
  V.m = Interpolate(1 - s, e.v[0]->m, s, e.v[1]->m);
  const GeomAnchor* a0 = e.v[0]->on;
  const GeomAnchor* a1 = e.v[1]->on;
  GeomEdge* on = e.on;
  double t = s;
  if (((on->v[1]->r - on->v[0]->r), (e.v[1]->r - e.v[0]->r)) < 0) {
    std::swap(a0, a1);
    t = 1 - s;
  }
  // The chain from a0 to a1: edges behind `on` (walked back from its v[0]), `on`, edges ahead.
  std::vector<ChainLink> back, ahead;
  for (int attempt = 0;; ++attempt) {
    back.clear();
    ahead.clear();
    const bool trace = attempt > 0;
    if (trace)
      std::fprintf(stderr, " --Fatal Error: on the class triangles before call Geometry::ProjectOnCurve\n");
    if (!WalkTo(*this, on, 0, *a0, back, trace)) {
      if (trace) TooFine(true);
      continue;
    }
    if (!WalkTo(*this, on, 1, *a1, ahead, trace)) {
      if (trace) TooFine(false);
      continue;
    }
    break;
  }
  std::vector<ChainLink> chain;
  chain.reserve(back.size() + 1 + ahead.size());
  for (auto it = back.rbegin(); it != back.rend(); ++it) chain.push_back({it->e, 1 - it->in});
  chain.push_back({on, 0});
  chain.insert(chain.end(), ahead.begin(), ahead.end());

  GeomEdge* edge;
  double theta;
  if (chain.size() == 1) {
    edge = on;
    theta = (1 - t) * ParameterOn(*a0, on) + t * ParameterOn(*a1, on);
  } else {
    // Straight lengths through the geometric vertices joining the chain.
    const size_t n = chain.size();
    std::vector<double> cum(n + 1, 0);
    R2 p = a0->vertex->r;
    for (size_t i = 0; i < n; ++i) {
      const R2 q = i + 1 < n ? chain[i].e->v[1 - chain[i].in]->r : a1->vertex->r;
      const R2 d = q - p;
      cum[i + 1] = cum[i] + std::sqrt((d, d));
      p = q;
    }
    const double target = t * cum[n];
    size_t i = 0;
    while (i + 1 < n && cum[i + 1] < target) ++i;
    const double part = cum[i + 1] - cum[i];
    const double N = part > 0 ? (target - cum[i]) / part : 0;
    AssertFail(!(N <= 1.0 + 1e-12), "s <= 1.0", __FILE__, __LINE__);
    const ChainLink& c = chain[i];
    edge = c.e;
    const double u = i == 0 ? ParameterOn(*a0, edge) : c.in;
    const double w = i + 1 == n ? ParameterOn(*a1, edge) : 1 - c.in;
    theta = (1 - N) * u + N * w;
  }
  theta = std::fmin(1.0, std::fmax(0.0, theta));
  V.r = edge->F(theta);
  GV.abscissa = theta;
  GV.vertex = &V;
  GV.onGeomEdge = edge;
  return edge;
}

}  // namespace zent
