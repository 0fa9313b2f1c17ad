#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/clerror.h"
#include "mesh/MeshGeom.h"

namespace zent {

namespace {

// The geometric vertex ending a curve that the background vertex v lies on, or null.
GeomVertex* CurveEnd(const Vertex& v) {
  if (v.tIndex != 8 || !v.on || !v.on->OnGeomVertex()) return nullptr;
  GeomVertex* g = v.on->onGeomVertex;
  return g && g->EndsCurve() ? g : nullptr;
}

[[noreturn]] void NoAdjacentEdge(const Triangles& bth, const Edge& e, int end) {
  const Vertex& v = *e.v[end];
  std::cerr << "Error adj edge " << bth.Number(&e) << ", nbe = " << bth.nbe << " Gh.vertices "
            << static_cast<const void*>(bth.Gh->vertices) << " k1 = " << end << " on=" << static_cast<const void*>(
                   v.tIndex == 8 ? v.on : nullptr)
            << " " << bth.Number(&v) << std::endl;
  raiseMeshFatal(1004);
}

// Walk along the boundary edges of the background mesh from end `from` of a first edge up to the
// next vertex ending a curve; visit(edge, from) for each edge crossed. Returns the last edge and
// sets `end` to the end of it where the walk stops.
template <class Visit>
Edge& WalkBoundary(const Triangles& bth, Edge& first, int from, int& end, Visit&& visit) {
  Edge* e = &first;
  for (int32_t steps = 0;; ++steps) {
    if (steps > bth.nbe) NoAdjacentEdge(bth, *e, 1 - from);  // a closed curve with no end
    AssertFail(!(e->on && first.on), "pe && ee.on", __FILE__, __LINE__);
    AssertFail(e->on->CurveNumber != first.on->CurveNumber, "ee.on->CurveNumber==ei.on->CurveNumber", __FILE__,
               __LINE__);
    visit(*e, from);
    const Vertex* far = e->v[1 - from];
    if (CurveEnd(*far)) {
      end = 1 - from;
      return *e;
    }
    Edge* n = e->adj[1 - from];
    if (!n || (n->v[0] != far && n->v[1] != far)) NoAdjacentEdge(bth, *e, 1 - from);
    from = n->v[0] == far ? 0 : 1;
    e = n;
  }
}

double EdgeLength(const Edge& e) { return LengthInterpole(e.v[0]->m, e.v[1]->m, e.v[1]->r - e.v[0]->r); }

// Copies the geometric vertices that end a curve into th; returns their number.
int32_t CopyCorners(Triangles& th) {
  Geometry& G = *th.Gh;
  int32_t corners = 0;
  for (int32_t i = 0; i < G.nbv; ++i) corners += G.vertices[i].EndsCurve();
  th.ReserveVertices(corners);
  th.NbVerticesOnGeomVertex = corners;
  th.VerticesOnGeomVertex = new GeomAnchor[corners];
  th.VertexOnBThVertex = new VertexOnBThVertexEntry[corners];
  for (int32_t i = 0; i < G.nbv; ++i) {
    GeomVertex& gv = G.vertices[i];
    gv.to = nullptr;
    if (!gv.EndsCurve()) continue;
    Vertex& v = th.vertices[th.nbv];
    v = gv;
    v.i = I2();
    v.t = nullptr;
    v.tIndex = 0;
    gv.to = &v;
    GeomAnchor& a = th.VerticesOnGeomVertex[th.nbv++];
    a.abscissa = -1;
    a.vertex = &v;
    a.onGeomVertex = &gv;
  }
  return corners;
}

// Pairs each corner of th with the background vertex on the same geometric vertex, whose metric it takes.
void LinkCornersToBackground(Triangles& th, const Triangles& bth, int32_t corners) {
  for (int32_t i = 0; i < bth.NbVerticesOnGeomVertex; ++i) {
    const GeomAnchor& a = bth.VerticesOnGeomVertex[i];
    if (!a.onGeomVertex->EndsCurve()) continue;
    AssertFail(!a.onGeomVertex->to, "gv->to", __FILE__, __LINE__);
    AssertFail(th.NbVertexOnBThVertex >= corners, "NbVertexOnBThVertex == NbVerticesOnGeomVertex", __FILE__,
               __LINE__);
    Vertex* v = a.onGeomVertex->to;
    th.VertexOnBThVertex[th.NbVertexOnBThVertex++] = {v, a.vertex};
    v->m = a.vertex->m;
  }
  AssertFail(th.NbVertexOnBThVertex != corners, "NbVertexOnBThVertex == NbVerticesOnGeomVertex", __FILE__,
             __LINE__);
}

// A curve of the background boundary between two corners of th, with its metric length.
struct Curve {
  Edge& first;  // the background edge it starts with
  int from;     // the end of `first` it starts from
  Vertex* A0;
  Vertex* A1;
  const Edge& last;
  double length;
};

// Equal metric steps of a curve: at least one segment, one new point between consecutive segments.
struct CurveSplit {
  int32_t segments, points;
  double step;
  explicit CurveSplit(double length)
      : segments(std::max(1, int32_t(length + 0.5))), points(segments - 1), step(length / segments) {}
};

// Boundary sizes of the new mesh, summed over the curves.
struct BoundarySize {
  int32_t edges = 0, points = 0;
};

Vertex* CornerOf(const Triangles& th, const GeomVertex& g, const char* what) {
  Vertex* A = g.to;
  AssertFail(!(A && A - th.vertices >= 0 && A - th.vertices < th.nbv), what, __FILE__, __LINE__);
  return A;
}

// visit(curve) once for each curve of the background boundary, each walked once from one of its ends.
template <class Visit>
void ForEachCurve(const Triangles& th, const Triangles& bth, Visit&& visit) {
  Geometry& G = *th.Gh;
  for (int32_t k = 0; k < G.nbe; ++k) G.edges[k].flag &= ~MarkCurve;
  for (int32_t ie = 0; ie < bth.nbe; ++ie)
    for (int l = 0; l < 2; ++l) {
      Edge& ei = bth.edges[ie];
      AssertFail(!ei.on, "pe && ee.on", __FILE__, __LINE__);
      const GeomVertex* g0 = CurveEnd(*ei.v[l]);
      if ((ei.on->flag & MarkCurve) || !g0) continue;
      Vertex* A0 = CornerOf(th, *g0, "A0-vertices>=0 && A0-vertices <nbv");
      int end = 0;
      double L = 0;
      const Edge& last = WalkBoundary(bth, ei, l, end, [&](const Edge& e, int) {
        e.on->flag |= MarkCurve;
        L += EdgeLength(e);
      });
      Vertex* A1 = CornerOf(th, *CurveEnd(*last.v[end]), "A1-vertices>=0 && A1-vertices <nbv");
      visit(Curve{ei, l, A0, A1, last, L});
    }
}

BoundarySize CountBoundary(const Triangles& th, const Triangles& bth) {
  BoundarySize n;
  ForEachCurve(th, bth, [&](const Curve& c) {
    const CurveSplit s(c.length);
    n.edges += s.segments;
    n.points += s.points;
    if (verbosity > 5)
      std::cout << " NbSegOnCurve = " << s.segments << " Lstep=" << s.step << " " << n.points
                << " NBPC= " << s.points << std::endl;
  });
  return n;
}

void ReserveBoundary(Triangles& th, const BoundarySize& n) {
  th.ReserveVertices(int64_t(th.nbv) + n.points);
  th.edges = new Edge[n.edges];
  th.VerticesOnGeomEdge = new GeomAnchor[std::max(n.points, 1)];
  th.VertexOnBThEdge = new VertexOnBThEdgeEntry[std::max(n.points, 1)];
}

// The vertices of a curve at equal metric steps, and the chain of edges from A0 to A1 through them.
void CreateCurve(Triangles& th, const Triangles& bth, const Curve& c, const BoundarySize& n) {
  const CurveSplit s(c.length);
  Vertex* prev = c.A0;
  Edge* prevEdge = nullptr;
  auto newEdge = [&](Vertex* b, int32_t ref, GeomEdge* on) {
    AssertFail(!(th.nbe < n.edges), "edges && nbe < nbex", __FILE__, __LINE__);
    Edge& ed = th.edges[th.nbe++];
    ed.v[0] = prev;
    ed.v[1] = b;
    ed.ref = ref;
    ed.on = on;
    ed.adj[0] = prevEdge;
    ed.adj[1] = nullptr;
    if (prevEdge) prevEdge->adj[1] = &ed;
    prevEdge = &ed;
    prev = b;
  };
  int32_t made = 0;
  double L0 = 0, sNew = s.step;
  int end = 0;
  WalkBoundary(bth, c.first, c.from, end, [&](Edge& e, int from) {
    const double LAB = EdgeLength(e);
    for (; made < s.points && sNew <= L0 + LAB; ++made, sNew += s.step) {
      AssertFail(!(th.nbv < th.nbvx), "vertices && nbv<nbvx", __FILE__, __LINE__);
      AssertFail(!(th.NbVerticesOnGeomEdge < n.points),
                 "VerticesOnGeomEdge && NbVerticesOnGeomEdge < NbVerticesOnGeomEdgex", __FILE__, __LINE__);
      AssertFail(!(sNew >= L0), "sNew >= L0", __FILE__, __LINE__);
      AssertFail(!LAB, "LAB", __FILE__, __LINE__);
      // sNew <= L0 + LAB still lets the quotient round just above 1
      const double se = std::min((sNew - L0) / LAB, 1.0);
      AssertFail(!(se >= 0 && se <= 1), "se>=0 && se <= 1", __FILE__, __LINE__);
      // the tables measure e from v[0]: a walk from v[1] asks for the complementary fraction
      const R2 ab = e.v[1]->r - e.v[0]->r;
      const double X = AbscissaInterpole(e.v[0]->m, e.v[1]->m, ab, from == 0 ? se : 1 - se, true);
      Vertex& v = th.vertices[th.nbv++];
      v = Vertex();
      v.ref = e.ref;
      GeomAnchor& a = th.VerticesOnGeomEdge[th.NbVerticesOnGeomEdge++];
      GeomEdge* g = th.Gh->ProjectOnCurve(e, X, v, a);
      th.VertexOnBThEdge[th.NbVertexOnBThEdge++] = {&v, &e, X};
      newEdge(&v, e.ref, g);
    }
    L0 += LAB;
  });
  newEdge(c.A1, c.last.ref, c.last.on);
  if (verbosity > 5)
    std::cout << " Fin curve A1" << *c.A1 << "-------------" << s.points << " == " << made << std::endl;
  AssertFail(made != s.points, "i==NbCreatePointOnCurve", __FILE__, __LINE__);
}

void CreateBoundary(Triangles& th, const Triangles& bth, const BoundarySize& n) {
  ForEachCurve(th, bth, [&](const Curve& c) { CreateCurve(th, bth, c, n); });
}

}  // namespace

std::unique_ptr<Triangles> Triangles::GenerateFrom(Triangles& bth, int32_t nbvx) {
  auto th = std::make_unique<Triangles>(0, bth.Gh);
  th->BTh = &bth;
  ++bth.NbRef;
  th->PreInit(0);
  th->userLimit = nbvx;
  currentMesh = th.get();
  bth.SetVertexFieldOn();
  bth.MakeQuadTree();
  const double expected = ExpectedVertices(bth);
  th->RefuseIfTooLarge(expected);

  LinkCornersToBackground(*th, bth, CopyCorners(*th));
  const BoundarySize n = CountBoundary(*th, bth);
  ReserveBoundary(*th, n);
  CreateBoundary(*th, bth, n);
  AssertFail(!th->nbe, "nbe", __FILE__, __LINE__);

  th->InsertVertices();
  th->ForceBoundary();
  th->DetectSubDomains(0);
  th->ReserveForEstimate(expected);
  bth.ReMakeTriangleContainingTheVertex();
  th->NewPoints(bth);
  currentMesh = nullptr;
  return th;
}

}  // namespace zent
