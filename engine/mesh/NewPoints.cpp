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

}  // namespace

void Triangles::NewPoints(Triangles& Bh) {
  if (verbosity > 2) std::cout << " -- Triangles::NewPoints " << std::endl;
  if (verbosity > 3) std::cout << " nbv (in)  on Boundary  = " << nbv << std::endl;
  MakeQuadTree();
  // processed[t]: wave that split t's sides; queued[t]: wave whose chain holds t.
  std::vector<int32_t> processed(nbtx, -1), queued(nbtx, 0);
  // Candidates of a wave live apart: only the accepted ones take room in the mesh.
  std::vector<Vertex> candidates;
  std::vector<int32_t> chain, next;
  chain.reserve(nbt);
  for (int32_t i = 0; i < nbt; ++i) chain.push_back(i);
  int64_t totalSwaps = 0;
  for (int32_t wave = 0; !chain.empty(); ++wave) {
    const int32_t nbvold = nbv;
    candidates.clear();
    for (const int32_t it : chain) {
      engine::checkInterrupt();
      processed[it] = wave;
      Triangle& t = triangles[it];
      if (!t.link || t.det < 0) continue;
      for (int j = 0; j < 3; ++j) {
        const Triangle* u = t.adj[j];
        if (t.Locked(j) || !u || u->det < 0 || processed[Number(u)] == wave) continue;
        // On its own mesh the side starts in t: no walk to find its first end.
        pointList.SplitEdge(Bh, t.v[VerticesOfTriangularEdge[j][0]]->r, t.v[VerticesOfTriangularEdge[j][1]]->r,
                            &Bh == this ? &t : nullptr);
        pointList.Length();
        int32_t made = int32_t(candidates.size());
        candidates.resize(candidates.size() + size_t(pointList.PointCount()));
        pointList.NewPoints(candidates.data(), made);
      }
    }
    const int32_t nbvnew = int32_t(candidates.size());
    if (verbosity > 5) std::cout << "    Try to Insert the " << nbvnew << " new points " << std::endl;
    if (nbvnew == 0) break;

    for (Vertex& c : candidates) {
      c.i = toI2(c.r);
      c.r = toR2(c.i);
    }
    InsertionOrder(candidates.data(), nbvnew, random);
    int32_t accepted = 0, tooClose = 0;
    int64_t swaps = 0;
    Triangle* near = nullptr;  // where the last accepted vertex went
    for (int32_t iv = 0; iv < nbvnew; ++iv) {
      const Vertex& vi = candidates[size_t(iv)];
      Icoor1 hx, hy;
      MetricBox(*this, vi, hx, hy);
      if (quadtree->FindTooClose(vi, kTooClose, hx, hy)) {
        ++tooClose;
        continue;
      }
      if (nbv >= VertexLimit()) RefuseVertices(int64_t(nbv) + 1, "at least ");
      if (nbv == nbvx) {
        ReserveVertices(int64_t(nbv) + 1);  // the arrays move
        processed.resize(size_t(nbtx), -1);
        queued.resize(size_t(nbtx), 0);
        near = nullptr;
      }
      Vertex& vj = vertices[nbv++] = vi;
      vj.ref = 0;
      ++accepted;
      Icoor2 dete[3];
      Triangle* tcvj = FindTriangleContaining(vj.i, dete, near);
      if (!tcvj->link) {
        std::cerr << " PB insert point " << Number(&vj) << " [" << vj.r.x << "," << vj.r.y << "] in triangle "
                  << Number(tcvj) << " outside the domain; " << nbvold << " " << iv << " " << nbvnew << std::endl;
        raiseMeshFatal(1001);
      }
      quadtree->AddVertex(vj);
      meshCheck(tcvj->det >= 0, MeshCheck::NewPointsSplit, "tcvj && tcvj->det >= 0");
      SplitTriangleAt(vj, *tcvj, dete);
      swaps += OptimAroundVertex(vj, 0);
      near = vj.t;
    }
    if (verbosity > 3)
      std::cout << "    Nb Of New Point " << nbvold + accepted << " Nb Of To close Points " << tooClose
                << " Nb swap = " << swaps << " after ";
    totalSwaps += swaps;
    swaps = 0;
    for (int32_t i = nbvold; i < nbv; ++i) swaps += OptimAroundVertex(vertices[i], 0);
    if (verbosity > 3) std::cout << " NbSwap = " << swaps << std::endl;
    totalSwaps += swaps;

    next.clear();
    for (int32_t i = nbvold; i < nbv; ++i) {
      Vertex& s = vertices[i];
      if (!s.hasTriangle()) continue;
      TurnAroundVertex turn{s.t, s.tIndex};
      Triangle* start = turn.t;
      for (int32_t k = 0;; ++k) {
        meshCheck(k <= nbt && turn.vertex() == &s, MeshCheck::NewPointsTurn, "ta.EdgeVertex(0) == s");
        const int32_t n = Number(turn.t);
        if (queued[n] != wave + 1) {
          queued[n] = wave + 1;
          next.push_back(n);
        }
        turn.step();
        if (turn.t == start) break;
      }
    }
    std::swap(chain, next);
  }
  int64_t finalSwaps = 0;
  for (int32_t i = 0; i < nbv; ++i) {
    Vertex& s = vertices[i];
    if (!s.hasTriangle()) continue;
    finalSwaps += OptimAroundVertex(s, 0);
    s.t = nullptr;
  }
  totalSwaps += finalSwaps;
  if (verbosity > 3) std::cout << "   ";
  if (verbosity >= 3)
    std::cout << " Nb Of Vertices =" << nbv << " Nb of triangles = " << nbt - NbOutT << " NbSwap final = " << finalSwaps
              << " Nb Total Of Swap = " << totalSwaps << std::endl;
}

}  // namespace zent
