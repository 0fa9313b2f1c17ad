#include <cstdio>
#include <iostream>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshCheck.h"
#include "mesh/TurnAroundVertex.h"

namespace zent {

namespace {

constexpr int32_t MaxForcingSteps = 1000000;

// State of the walk that removes, by swaps, the sides crossed by the segment pva→pvb. crossed is
// the side being crossed; dets1, detsa and detsb are the determinants, with respect to the line,
// of the corner of crossed.t opposite it and of its first and second vertex.
struct ForcingWalk {
  Vertex* pva;
  Vertex* pvb;
  SideRef crossed;
  Icoor2 dets1, detsa, detsb;
  RandomSource& random;
  int32_t swaps = 0;

  // One step: 0 stops the walk, otherwise it goes on.
  int Step();
};

int ForcingWalk::Step() {
  Triangle& t = *crossed.t;
  const int a1 = crossed.a;
  if (t.Locked(a1)) return 0;
  Triangle* t2p = t.adj[a1];
  meshCheck(t2p != nullptr, MeshCheck::WalkRim, "t->adj[j]");
  Triangle& t2 = *t2p;
  const int a2 = t.AdjSide(a1);
  const Icoor2 det1 = Icoor2(t.det), det2 = Icoor2(t2.det);
  meshCheck(det1 > 0 && det2 > 0, MeshCheck::ForceSwapDets, "(det1>0 ) && (det2 > 0)");
  meshCheck(detsa < 0 && detsb > 0, MeshCheck::ForceSwapSigns, "(detsa < 0) && (detsb >0)");
  Vertex* s1 = t.v[a1];
  Vertex* s2 = t2.v[a2];
  Vertex* sa = crossed.EdgeVertex(0);
  const Icoor2 dets2 = det(pva->i, pvb->i, s2->i);
  const Icoor2 ndet1 = det(s1->i, sa->i, s2->i);
  const Icoor2 ndet2 = det1 + det2 - ndet1;
  bool swapped = false;
  if (ndet1 > 0 && ndet2 > 0) {
    // A new diagonal that leaves the line on one side removes a crossing; otherwise a coin keeps
    // the walk from cycling.
    if ((dets1 <= 0 && dets2 <= 0) || dets2 >= 0 || random.Coin()) {
      SwapSides(t, a1, t2, a2, s1, s2, ndet1, ndet2);
      ++swaps;
      swapped = true;
    }
  }
  if (dets2 < 0) {
    if (!swapped) dets1 = detsa;
    detsa = dets2;
    crossed = SideRef(&t2, PreviousEdge[a2]);
    return 1;
  }
  if (dets2 > 0) {
    if (!swapped) {
      dets1 = detsb;
      crossed = SideRef(&t2, NextEdge[a2]);
    }
    detsb = dets2;
    return 1;
  }
  // s2 lies on the line: walk back from the other end.
  std::swap(pva, pvb);
  const Icoor2 oldDetsa = detsa;
  detsa = -detsb;
  detsb = -oldDetsa;
  const Icoor2 c = -dets1;
  dets1 = 0;
  crossed = SideRef(&t2, a2);
  if (!swapped) return -1;
  if (c < 0) {
    detsa = c;
    crossed = SideRef(&t, PreviousEdge[a1]);
    return -1;
  }
  if (c > 0) {
    detsb = c;
    return -1;
  }
  crossed = SideRef(&t, NextEdge[a1]);
  return 0;
}

bool Joins(const SideRef& e, const Vertex* a, const Vertex* b) {
  const Vertex* u = e.EdgeVertex(0);
  const Vertex* w = e.EdgeVertex(1);
  return (u == a && w == b) || (u == b && w == a);
}

}  // namespace

int32_t Triangles::ForceOneEdge(Vertex& a, Vertex& b, SideRef& e) {
  meshCheck(a.hasTriangle() && b.hasTriangle(), MeshCheck::ForceEnds, "a.t && b.t");
  TurnAroundVertex turn{a.t, a.tIndex};
  const Triangle* start = turn.t;
  int32_t swaps = 0;
  for (int32_t k = 0;; ++k) {
    // A vertex has at most nbt triangles around it.
    meshCheck(k <= nbt, MeshCheck::ForceTurn, "k++<2000");
    Vertex* p = turn.t->v[NextEdge[turn.iv]];
    Vertex* q = turn.neighbour();
    if (p == &b || q == &b) break;
    if (p && q) {
      const Icoor2 det1 = det(p->i, a.i, b.i), det2 = det(q->i, a.i, b.i);
      if (det1 < 0 && det2 > 0) {
        ForcingWalk walk{&a, &b, SideRef(turn.t, turn.iv), 0, det1, det2, random};
        for (int32_t tries = 0; walk.Step() != 0;) {
          if (++tries > MaxForcingSteps) {
            std::cerr << " Loop in forcing Egde AB" << "\n vertex A " << a << "\n vertex B " << b
                      << "\n nb de swap " << walk.swaps << "\n nb of try  swap too big = " << tries
                      << " gearter than " << 100000 << "\n";
            std::cerr << " vertex number " << Number(&a) << " " << Number(&b) << "\n";
            raiseMeshFatal(990);
          }
        }
        // The walk either made ab or stopped on a locked side: the segment leaves a through one
        // side only, so there is no other way to try.
        if (!Joins(walk.crossed, &a, &b)) return -1;
        swaps = walk.swaps;
        break;
      }
    }
    meshCheck(turn.across() != nullptr, MeshCheck::WalkRim, "t->adj[j]");
    turn.step();
    if (turn.t == start) return -1;
  }
  // The optimisations below keep the locked side ab but may move it to other triangles.
  auto sideAb = [&]() -> SideRef {
    TurnAroundVertex around{a.t, a.tIndex};
    for (int32_t k = 0; k <= nbt; ++k) {
      if (around.neighbour() == &b) return SideRef(around.t, around.side());
      around.step();
    }
    raiseMeshCheck(MeshCheck::TurnNotClosed, "turn around a vertex closes");
  };
  SideRef ab = sideAb();
  ab.t->SetFlag(ab.a, LockedSide, true);
  OptimAroundVertex(a, 0);
  OptimAroundVertex(b, 0);
  e = sideAb();
  return swaps;
}

void Triangles::ForceBoundary() {
  if (verbosity > 2) std::cout << " -- ForceBoundary  nb of edge " << nbe << std::endl;
  currentMesh = this;
  int32_t zeros = 0;
  for (int32_t i = 0; i < nbt; ++i)
    if (triangles[i].det == 0) {
      std::cerr << " det T" << i << " = " << 0 << "\n";
      ++zeros;
    }
  if (zeros) {
    std::cerr << " there is  " << zeros << " 0 triangles " << std::endl;
    raiseMeshFatal(11);
  }
  int64_t totalSwaps = 0;
  int32_t forced = 0, lost = 0;
  for (int32_t i = 0; i < nbe; ++i) {
    SideRef e;
    const int32_t r = ForceOneEdge(*edges[i].v[0], *edges[i].v[1], e);
    if (r >= 0) totalSwaps += r;
    if (r != 0) ++forced;
    if (r < 0) ++lost;
  }
  if (lost) {
    std::cerr << " there is " << lost << " lost edges " << "\n";
    std::cerr << " The boundary is crossing may be!" << std::endl;
    raiseMeshFatal(10);
  }
  for (int32_t i = 0; i < nbv; ++i)
    if (vertices[i].hasTriangle()) totalSwaps += OptimAroundVertex(vertices[i], 0);
  if (verbosity >= 4)
    std::cout << "     Nb of inforced edge = " << forced << " Nb of Swap " << totalSwaps << std::endl;
}

}  // namespace zent
