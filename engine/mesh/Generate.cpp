#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/clerror.h"
#include "mesh/MeshCheck.h"
#include "mesh/MeshGeom.h"

namespace zent {

namespace {

constexpr int kMaxSubEdges = 10;

// Rare placements of the interior points leave a few triangles with an angle below 26 degrees,
// about one in 10^5: they are repaired in a larger mesh, whose smallest angle would otherwise
// fall with its size. A smaller mesh stays as generated.
constexpr int32_t kFewVertices = 100000;
constexpr double kLeastAngle = 28;

// Metric length of a geometric edge walked from end `from`: cumulative lengths of at most ten
// sub-edges along the curve.
struct EdgeMeasure {
  int n = 1;
  double lcurve[kMaxSubEdges];
  double total() const { return lcurve[n - 1]; }

  // The chord's length is averaged over the metrics of its two ends. Below 1.5, or when it is not
  // a number, the edge stays one sub-edge; otherwise it is rounded to a count, so 3.2 gives 3
  // sub-edges and 40 is held to 10.
  EdgeMeasure(const GeomEdge& e, int from) {
    const Metric& ma = e.v[from]->m;
    const Metric& mb = e.v[1 - from]->m;
    const R2 a = e.v[from]->r, ab = e.v[1 - from]->r - a;
    const double lab = (ma.length(ab) + mb.length(ab)) / 2;
    if (!(lab >= 1.5)) {
      lcurve[0] = lab;
      return;
    }
    n = int(std::min(double(kMaxSubEdges), std::floor(lab + 0.5)));
    R2 prev = a;
    Metric mprev = ma;
    double s = 0;
    for (int k = 1; k <= n; ++k) {
      const double x = double(k) / n;
      // x counts from the walk's start but F's parameter counts from v[0], so a walk from v[1]
      // passes 1 - x.
      const R2 p = e.F(from == 0 ? x : 1 - x);
      const Metric mp = Interpolate(1 - x, ma, x, mb);
      const R2 d = p - prev;
      s += (mprev.length(d) + mp.length(d)) / 2;
      lcurve[k - 1] = s;
      prev = p;
      mprev = mp;
    }
  }

  // Parameter in [0, 1] from the walk's start where the length reaches s (0 < s <= total).
  double ParameterAt(double s) const {
    // Bisection for the first sub-edge whose cumulative length reaches s, then a linear share
    // inside it. With n = 2, lengths {1, 3} and s = 2, it picks k1 = 1, f = 0.5 and returns 0.75.
    int k0 = -1, k1 = n - 1;
    while (k1 - k0 > 1) {
      const int k = (k0 + k1) / 2;
      (s <= lcurve[k] ? k1 : k0) = k;
    }
    const double l0 = k1 > 0 ? lcurve[k1 - 1] : 0;
    const double f = lcurve[k1] > l0 ? std::clamp((s - l0) / (lcurve[k1] - l0), 0.0, 1.0) : 1.0;
    return (k1 + f) / n;
  }
};

// Walks a curve from end `from` of e, calling visit(edge, from) for each geometric edge, up to the
// vertex ending the curve, which is returned.
template <class Visit>
const GeomVertex* WalkCurve(const Geometry& G, GeomEdge* e, int from, Visit&& visit) {
  for (int32_t steps = 0;; ++steps) {
    meshCheck(steps < G.nbe, MeshCheck::CurveWalk, "curve walk ends");
    visit(*e, from);
    const GeomVertex* end = e->v[1 - from];
    if (end->EndsCurve()) return end;
    meshCheck(e->Adj[1 - from] != nullptr, MeshCheck::CurveAdj, "e");
    // Read from the old edge, so this must come before e changes.
    const int next = e->AdjEnd[1 - from];
    e = e->Adj[1 - from];
    from = next;
  }
}

}  // namespace

void Triangles::DiscretiseBoundary() {
  Geometry& G = *Gh;
  int32_t corners = 0;
  for (int32_t i = 0; i < G.nbv; ++i) corners += G.vertices[i].EndsCurve();
  ReserveVertices(corners);
  meshCheck(!edges, MeshCheck::BoundaryEdges, "! edges");
  NbVerticesOnGeomVertex = corners;
  VerticesOnGeomVertex = new GeomAnchor[corners];
  nbv = 0;
  for (int32_t i = 0; i < G.nbv; ++i) {
    GeomVertex& gv = G.vertices[i];
    if (!gv.EndsCurve()) {
      gv.to = nullptr;
      continue;
    }
    Vertex& v = vertices[nbv];
    v = gv;
    v.t = nullptr;
    v.tIndex = 0;
    // The curve passes below use this link to turn a geometric end vertex into its mesh vertex.
    gv.to = &v;
    GeomAnchor& a = VerticesOnGeomVertex[nbv++];
    a.abscissa = -1;
    a.vertex = &v;
    a.onGeomVertex = &gv;
  }

  int32_t edgeCount = 0, onEdgeCount = 0;
  double boundary = 0;  // vertices planned on the curves
  for (int pass = 0; pass < 2; ++pass) {
    // Cleared in each pass, so that the second takes the same curves from the same ends as the
    // first.
    for (int32_t k = 0; k < G.nbe; ++k) G.edges[k].flag &= ~MarkCurve;
    nbe = 0;
    NbVerticesOnGeomEdge = 0;
    for (int32_t k = 0; k < G.nbe; ++k)
      for (int l = 0; l < 2; ++l) {
        GeomEdge& e = G.edges[k];
        // A curve is entered at a vertex that ends it; the marks left by the walk keep it from
        // being taken again from its other end.
        if ((e.flag & MarkCurve) || !e.v[l]->EndsCurve()) continue;
        double L = 0;
        WalkCurve(G, &e, l, [&](GeomEdge& g, int from) {
          g.flag |= MarkCurve;
          L += EdgeMeasure(g, from).total();
        });
        // Rounded to the nearest count, at least one: L = 3.4 gives 3 segments, so 2 new vertices
        // spaced 1.133 apart, while L = 0.3 gives one segment and no vertex.
        const double segments = std::max(1.0, std::floor(L + 0.5));
        if (pass == 0) boundary += segments - 1;
        // Counts beyond the limit are refused once the whole boundary is measured.
        if (pass == 0 && boundary + corners > VertexLimit()) continue;
        const int32_t nbSeg = int32_t(segments), planned = nbSeg - 1;
        if (pass == 0) {
          edgeCount += nbSeg;
          onEdgeCount += planned;
          continue;
        }
        const double step = L / nbSeg;
        // sNew is the length from the curve's start to the next vertex, L0 the length of the
        // geometric edges already passed; their difference is the position within the current
        // edge.
        double sNew = step, L0 = 0;
        int32_t made = 0;
        Vertex* prev = e.v[l]->to;
        Edge* prevEdge = nullptr;
        GeomEdge* last = &e;
        // Appends the edge from prev to b and links it both ways with the edge before it on this
        // curve. The caller moves prev on afterwards.
        auto newEdge = [&](Vertex* b, GeomEdge& g) {
          meshCheck(nbe < edgeCount, MeshCheck::BoundaryCount, "nbex=nbe");
          Edge& ed = edges[nbe++];
          ed.v[0] = prev;
          ed.v[1] = b;
          ed.ref = g.ref;
          ed.on = &g;
          ed.adj[0] = prevEdge;
          ed.adj[1] = nullptr;
          if (prevEdge) prevEdge->adj[1] = &ed;
          prevEdge = &ed;
        };
        const GeomVertex* end = WalkCurve(G, &e, l, [&](GeomEdge& g, int from) {
          const EdgeMeasure m(g, from);
          const double total = m.total();
          // One geometric edge may take several vertices or none. The test on made keeps rounding
          // in sNew from adding a vertex beyond the plan.
          for (; made < planned && sNew <= L0 + total; ++made, sNew += step) {
            const double se = m.ParameterAt(sNew - L0);
            // theta is in g's own direction, as F and the anchor need it; se stays in the walk's
            // direction and so pairs with g.v[from] in the metric below.
            const double theta = from == 0 ? se : 1 - se;
            meshCheck(NbVerticesOnGeomEdge < onEdgeCount, MeshCheck::BoundaryCount,
                      "NbVerticesOnGeomEdge == NbVerticesOnGeomEdge0");
            Vertex& v = vertices[nbv++];
            v = Vertex();
            v.r = g.F(theta);
            v.m = Interpolate(1 - se, g.v[from]->m, se, g.v[1 - from]->m);
            v.ref = g.ref;
            GeomAnchor& a = VerticesOnGeomEdge[NbVerticesOnGeomEdge++];
            a.abscissa = theta;
            a.vertex = &v;
            a.onGeomEdge = &g;
            newEdge(&v, g);
            prev = &v;
          }
          L0 += total;
          last = &g;
        });
        // The last segment closes on the existing vertex at the curve's end; a curve of one
        // segment gets just this edge.
        newEdge(end->to, *last);
      }
    if (pass == 0) {
      // The cap keeps the conversion from double within int64_t, however large the measured total
      // is.
      ReserveVertices(int64_t(std::min(boundary + corners, 1e18)));
      edges = new Edge[edgeCount];
      VerticesOnGeomEdge = new GeomAnchor[onEdgeCount > 0 ? onEdgeCount : 0];
    }
  }
  meshCheck(NbVerticesOnGeomEdge == onEdgeCount, MeshCheck::BoundaryCount,
            "NbVerticesOnGeomEdge == NbVerticesOnGeomEdge0");
  meshCheck(nbe == edgeCount, MeshCheck::BoundaryCount, "nbex=nbe");
}

std::unique_ptr<Triangles> Triangles::Generate(Geometry& g, int32_t nbvx) {
  auto th = std::make_unique<Triangles>(0, &g);
  th->userLimit = nbvx;
  currentMesh = th.get();
  th->DiscretiseBoundary();
  th->InsertVertices();
  th->ForceBoundary();
  th->DetectSubDomains(0);
  // The interior metric interpolates the boundary's: the boundary mesh tells the final size.
  const double expected = ExpectedVertices(*th);
  th->RefuseIfTooLarge(expected);
  th->ReserveForEstimate(expected);
  th->NewPoints(*th);
  if (th->nbv > kFewVertices) th->RaiseSmallAngles(kLeastAngle);
  currentMesh = nullptr;
  return th;
}

}  // namespace zent
