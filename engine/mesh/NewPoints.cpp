#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/InsertionOrder.h"
#include "mesh/MeshCheck.h"
#include "mesh/QuadTree.h"
#include "mesh/TurnAroundVertex.h"
#include "core/interrupt.h"

namespace zent {

namespace {

constexpr double kTooClose = 0.707;

// Half sides of the integer box around v that holds its unit metric ball.
void MetricBox(const Triangles& th, const Vertex& v, Icoor1& hx, Icoor1& hy) {
  const Metric& m = v.m;
  const double d = m.det();
  hx = Icoor1(float(std::sqrt(m.a22 / d)) * th.coefIcoor);
  hy = Icoor1(float(std::sqrt(m.a11 / d)) * th.coefIcoor);
}

// Per triangle, the wave that split its sides and the wave whose chain holds it.
struct WaveMarks {
  std::vector<int32_t> processed, queued;
  explicit WaveMarks(int32_t nbtx) : processed(size_t(nbtx), -1), queued(size_t(nbtx), 0) {}
  void resize(int32_t nbtx) {
    processed.resize(size_t(nbtx), -1);
    queued.resize(size_t(nbtx), 0);
  }
};

// Points at unit metric length along the sides of the chain's triangles, each side split once a wave.
void ProposeCandidates(Triangles& th, Triangles& Bh, const std::vector<int32_t>& chain, int32_t wave,
                       WaveMarks& marks, std::vector<Vertex>& candidates) {
  candidates.clear();
  for (const int32_t it : chain) {
    engine::checkInterrupt();
    marks.processed[size_t(it)] = wave;
    Triangle& t = th.triangles[it];
    if (!t.link || t.det < 0) continue;
    for (int j = 0; j < 3; ++j) {
      const Triangle* u = t.adj[j];
      if (t.Locked(j) || !u || u->det < 0 || marks.processed[size_t(th.Number(u))] == wave) continue;
      // On its own mesh the side starts in t: no walk to find its first end.
      th.pointList.SplitEdge(Bh, t.v[VerticesOfTriangularEdge[j][0]]->r, t.v[VerticesOfTriangularEdge[j][1]]->r,
                             &Bh == &th ? &t : nullptr);
      th.pointList.Length();
      int32_t made = int32_t(candidates.size());
      candidates.resize(candidates.size() + size_t(th.pointList.PointCount()));
      th.pointList.NewPoints(candidates.data(), made);
    }
  }
}

// Candidates snapped to the integer grid, in insertion order.
void PrepareCandidates(Triangles& th, std::vector<Vertex>& candidates) {
  for (Vertex& c : candidates) {
    c.i = th.toI2(c.r);
    c.r = th.toR2(c.i);
  }
  Gather(candidates.data(), InsertionOrder(candidates.data(), int32_t(candidates.size()), th.random));
}

struct InsertionCounts {
  int32_t accepted = 0, tooClose = 0;
  int64_t swaps = 0;
};

// Inserts every candidate not too close to a vertex already there, with swaps around it.
InsertionCounts InsertCandidates(Triangles& th, const std::vector<Vertex>& candidates, int32_t nbvold,
                                 WaveMarks& marks) {
  const int32_t nbvnew = int32_t(candidates.size());
  InsertionCounts n;
  Triangle* near = nullptr;  // where the last accepted vertex went
  for (int32_t iv = 0; iv < nbvnew; ++iv) {
    const Vertex& vi = candidates[size_t(iv)];
    Icoor1 hx, hy;
    MetricBox(th, vi, hx, hy);
    if (th.quadtree->FindTooClose(vi, kTooClose, hx, hy)) {
      ++n.tooClose;
      continue;
    }
    if (th.nbv >= th.VertexLimit()) th.RefuseVertices(int64_t(th.nbv) + 1, "at least ");
    if (th.nbv == th.nbvx) {
      th.ReserveVertices(int64_t(th.nbv) + 1);  // the arrays move
      marks.resize(th.nbtx);
      near = nullptr;
    }
    Vertex& vj = th.vertices[th.nbv++] = vi;
    vj.ref = 0;
    ++n.accepted;
    Icoor2 dete[3];
    Triangle* tcvj = th.FindTriangleContaining(vj.i, dete, near);
    if (!tcvj->link) {
      std::cerr << " PB insert point " << th.Number(&vj) << " [" << vj.r.x << "," << vj.r.y << "] in triangle "
                << th.Number(tcvj) << " outside the domain; " << nbvold << " " << iv << " " << nbvnew << std::endl;
      raiseMeshFatal(1001);
    }
    th.quadtree->AddVertex(vj);
    meshCheck(tcvj->det >= 0, MeshCheck::NewPointsSplit, "tcvj && tcvj->det >= 0");
    th.SplitTriangleAt(vj, *tcvj, dete);
    n.swaps += th.OptimAroundVertex(vj, 0);
    near = vj.t;
  }
  return n;
}

// A turn around a vertex tests the sides facing it that have a neighbour and no flag: where there
// is none it changes nothing. The last pass visits only the vertices facing such a side, found in
// one sweep of the triangles, in the same order; a swap changes sides of the triangles then around
// the vertex only, so the vertices of these and of their neighbours are visited too. The mesh
// comes out as if every vertex were visited.
class VerticesToVisit {
public:
  explicit VerticesToVisit(const Triangles& th) : th_(th), visit_(size_t(th.nbv), 0) {
    for (int32_t i = 0; i < th.nbt; ++i) MarkFacing(th.triangles[i]);
  }
  bool operator()(const Vertex& s) const { return visit_[size_t(th_.Number(&s))] != 0; }
  // After swaps around s.
  void MarkAround(const Vertex& s) {
    TurnAroundVertex turn{s.t, s.tIndex};
    const Triangle* start = turn.t;
    do {
      MarkFacing(*turn.t);
      for (const Triangle* u : turn.t->adj)
        if (u) MarkFacing(*u);
      turn.step();
    } while (turn.t != start);
  }

private:
  void MarkFacing(const Triangle& t) {
    for (int k = 0; k < 3; ++k)
      if (t.v[k] && t.adj[k] && !(t.side[k] & SideFlags)) visit_[size_t(th_.Number(t.v[k]))] = 1;
  }
  const Triangles& th_;
  std::vector<char> visit_;
};

// Every triangle around s not in the next wave's chain yet goes in it.
void QueueAround(const Triangles& th, const Vertex& s, int32_t wave, WaveMarks& marks, std::vector<int32_t>& next) {
  if (!s.hasTriangle()) return;
  TurnAroundVertex turn{s.t, s.tIndex};
  Triangle* start = turn.t;
  for (int32_t k = 0;; ++k) {
    meshCheck(k <= th.nbt && turn.vertex() == &s, MeshCheck::NewPointsTurn, "ta.EdgeVertex(0) == s");
    const int32_t n = th.Number(turn.t);
    if (marks.queued[size_t(n)] != wave + 1) {
      marks.queued[size_t(n)] = wave + 1;
      next.push_back(n);
    }
    turn.step();
    if (turn.t == start) break;
  }
}

// Swaps around every vertex of this wave, then the next wave's chain: every triangle around one of
// them, once. Until a swap, the triangles around a vertex are those its own turn has just read:
// they go in the chain then, from the cache. After a swap the chain is made again once all are done.
int64_t SwapAndChain(Triangles& th, int32_t nbvold, int32_t wave, WaveMarks& marks, std::vector<int32_t>& next) {
  next.clear();
  int64_t swaps = 0;
  for (int32_t i = nbvold; i < th.nbv; ++i) {
    Vertex& s = th.vertices[i];
    swaps += th.OptimAroundVertex(s, 0);
    if (!swaps) QueueAround(th, s, wave, marks, next);
  }
  if (swaps) {
    for (const int32_t n : next) marks.queued[size_t(n)] = 0;
    next.clear();
    for (int32_t i = nbvold; i < th.nbv; ++i) QueueAround(th, th.vertices[i], wave, marks, next);
  }
  return swaps;
}

// Last swaps around every vertex, which then forgets its triangle.
int64_t FinalSwaps(Triangles& th) {
  VerticesToVisit visit(th);
  int64_t swaps = 0;
  for (int32_t i = 0; i < th.nbv; ++i) {
    Vertex& s = th.vertices[i];
    if (!s.hasTriangle()) continue;
    if (visit(s))
      if (const int32_t k = th.OptimAroundVertex(s, 0)) {
        visit.MarkAround(s);
        swaps += k;
      }
    s.t = nullptr;
  }
  return swaps;
}

}  // namespace

void Triangles::NewPoints(Triangles& Bh) {
  if (verbosity > 2) std::cout << " -- Triangles::NewPoints " << std::endl;
  if (verbosity > 3) std::cout << " nbv (in)  on Boundary  = " << nbv << std::endl;
  MakeQuadTree();
  WaveMarks marks(nbtx);
  // Candidates of a wave live apart: only the accepted ones take room in the mesh.
  std::vector<Vertex> candidates;
  std::vector<int32_t> chain, next;
  chain.reserve(nbt);
  for (int32_t i = 0; i < nbt; ++i) chain.push_back(i);
  int64_t totalSwaps = 0;
  for (int32_t wave = 0; !chain.empty(); ++wave) {
    const int32_t nbvold = nbv;
    ProposeCandidates(*this, Bh, chain, wave, marks, candidates);
    if (verbosity > 5) std::cout << "    Try to Insert the " << candidates.size() << " new points " << std::endl;
    if (candidates.empty()) break;
    PrepareCandidates(*this, candidates);
    const InsertionCounts n = InsertCandidates(*this, candidates, nbvold, marks);
    if (verbosity > 3)
      std::cout << "    Nb Of New Point " << nbvold + n.accepted << " Nb Of To close Points " << n.tooClose
                << " Nb swap = " << n.swaps << " after ";
    totalSwaps += n.swaps;
    const int64_t swaps = SwapAndChain(*this, nbvold, wave, marks, next);
    if (verbosity > 3) std::cout << " NbSwap = " << swaps << std::endl;
    totalSwaps += swaps;
    std::swap(chain, next);
  }
  const int64_t finalSwaps = FinalSwaps(*this);
  totalSwaps += finalSwaps;
  if (verbosity > 3) std::cout << "   ";
  if (verbosity >= 3)
    std::cout << " Nb Of Vertices =" << nbv << " Nb of triangles = " << nbt - NbOutT << " NbSwap final = " << finalSwaps
              << " Nb Total Of Swap = " << totalSwaps << std::endl;
}

}  // namespace zent
