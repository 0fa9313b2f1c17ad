#include <iostream>
#include <memory>
#include <vector>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshCheck.h"
#include "mesh/MeshGeom.h"
#include "mesh/TurnAroundVertex.h"

namespace zent {

namespace {

// Calls f on every triangle of the ring entered at head.
template <class F>
void ForEachInRing(Triangle* head, F&& f) {
  Triangle* t = head;
  do {
    Triangle* next = t->link;  // f may clear the link
    f(*t);
    t = next;
  } while (t != head);
}

// Splits the triangles into rings of triangles connected across sides that are not locked and
// returns the first triangle (in index order) of every ring.
std::vector<Triangle*> MakeRings(Triangle* triangles, int32_t nbt) {
  for (int32_t i = 0; i < nbt; ++i) triangles[i].link = nullptr;
  std::vector<Triangle*> heads, stack;
  stack.reserve(64);
  for (int32_t i = 0; i < nbt; ++i) {
    Triangle* t = triangles + i;
    if (t->link) continue;
    t->link = t;
    heads.push_back(t);
    stack.push_back(t);
    while (!stack.empty()) {
      Triangle* u = stack.back();
      stack.pop_back();
      for (int j = 2; j >= 0; --j) {
        Triangle* w = u->adj[j];
        if (!w || w->link || u->Locked(j)) continue;
        w->link = t->link;
        t->link = w;
        stack.push_back(w);
      }
    }
  }
  return heads;
}

}  // namespace

void Triangles::DetectSubDomains(int OutSideMode) {
  if (verbosity > 2)
    std::cout << (OutSideMode ? " -- Find all external sub-domain " : " -- Find all internal sub-domain ")
              << std::endl;
  std::vector<Triangle*> rings = MakeRings(triangles, nbt);
  NbOutT = 0;
  {
    size_t kept = 0;
    for (Triangle* head : rings) {
      bool outside = false;
      ForEachInRing(head, [&](Triangle& t) { outside = outside || t.Outside(); });
      if (outside)
        ForEachInRing(head, [&](Triangle& t) {
          t.link = nullptr;
          ++NbOutT;
        });
      else
        rings[kept++] = head;
    }
    rings.resize(kept);
  }
  const int32_t ringCount = int32_t(rings.size());
  if (NbOutT == nbt || ringCount == 0) {
    std::cerr << "Error: The boundary is not close => All triangles are outside " << std::endl;
    raiseMeshFatal(888);
  }
  auto resizeSubDomains = [&](int32_t n) {
    if (n != NbSubDomains || !subdomains) {
      delete[] subdomains;
      subdomains = n ? new SubDomain[n] : nullptr;
    }
    NbSubDomains = n;
  };

  const Geometry& G = *Gh;
  if (OutSideMode == 0 && G.NbSubDomains > 0) {
    resizeSubDomains(G.NbSubDomains);
    if (verbosity > 4) std::cout << "     find the " << NbSubDomains << " sub domain " << std::endl;
    ReMakeTriangleContainingTheVertex();
    // -1: in a ring not yet claimed, -2: outside the domain, i >= 0: claimed by definition i.
    std::vector<int32_t> mark(nbt);
    for (int32_t i = 0; i < nbt; ++i) mark[i] = triangles[i].link ? -1 : -2;
    const std::unique_ptr<Edge*[]> onMesh = GeomEdgeToMeshEdge();
    int32_t errors = 0, kept = 0;
    for (int32_t i = 0; i < G.NbSubDomains; ++i) {
      const GeomSubDomain& gs = G.subdomains[i];
      const GeomEdge* ge = gs.edge;
      Edge* E = ge ? onMesh[G.Number(ge)] : nullptr;
      meshCheck(E != nullptr, MeshCheck::SubDomainEdge, "&e");
      int32_t sens = gs.sens;
      if (((E->v[1]->r - E->v[0]->r), (ge->v[1]->r - ge->v[0]->r)) < 0) sens = -sens;
      SubDomain& sd = subdomains[kept];
      sd.ref = gs.ref;
      sd.sens = sens;
      sd.edge = E;
      Vertex* v0 = E->v[0];
      Vertex* v1 = E->v[1];
      meshCheck(v0->hasTriangle(), MeshCheck::SubDomainSens, "t && sens");
      // Around v0 to the triangle whose side runs from v1 to v0.
      TurnAroundVertex turn{v0->t, v0->tIndex};
      Triangle* start = turn.t;
      bool found = false;
      for (int32_t k = 0; k <= nbt; ++k) {
        if (turn.neighbour() == v1) {
          found = true;
          break;
        }
        meshCheck(turn.across() != nullptr, MeshCheck::WalkRim, "t->adj[j]");
        turn.step();
        if (turn.t == start) break;
      }
      if (!found) {
        std::cerr << " Error in the def of sub domain " << i << " edge=" << G.Number(ge) << " " << sens << std::endl;
        ++errors;
        continue;
      }
      Triangle* head = sens < 1 ? turn.t : turn.across();
      if (!head || head->Outside()) {
        std::cerr << " Error in the def of sub domain : Bad sens " << i << " " << "Edge " << G.Number(ge) << " "
                  << sens << std::endl;
        ++errors;
        continue;
      }
      const int32_t m = mark[Number(head)];
      if (m == -1) {
        int32_t count = 0;
        ForEachInRing(head, [&](Triangle& tt) {
          meshCheck(mark[Number(&tt)] < 0, MeshCheck::SubDomainMarkTwice, "mark[Number(tt)]<0");
          mark[Number(&tt)] = i;
          ++count;
        });
        sd.head = head;
        ++kept;
        if (verbosity > 7)
          std::cout << "     Nb de triangles dans le sous domaine " << i << " de ref " << gs.ref << " = " << count
                    << std::endl;
      } else if (m >= 0) {
        if (verbosity > 2)
          std::cerr << " Warning: the sub domain " << i << " ref = " << gs.ref << " is previouly defined with " << m
                    << " ref = " << G.subdomains[m].ref << " skip this def " << std::endl;
      } else {
        // The side is on the boundary of the domain and the definition looks outside it.
        std::cerr << " Error in the def of sub domain " << i << " edge=" << G.Number(ge) << " " << sens
                  << " : the triangle " << Number(head) << " is outside the domain" << std::endl;
        ++errors;
      }
    }
    if (errors) raiseMeshFatal(777);
    if (kept < NbSubDomains) {
      if (verbosity > 5) std::cout << "     Warning: We remove " << NbSubDomains - kept << " SubDomains " << std::endl;
      NbSubDomains = kept;
    }
    for (int32_t i = 0; i < nbt; ++i)
      if (mark[i] == -1) triangles[i].link = nullptr;
  } else {
    resizeSubDomains(ringCount);
    for (int32_t k = 0; k < ringCount; ++k) subdomains[k] = SubDomain{rings[k], k + 1, 1, nullptr};
    if (OutSideMode == 1) {
      std::vector<int32_t> sdOf(nbt, -1);
      for (int32_t k = 0; k < ringCount; ++k) ForEachInRing(rings[k], [&](Triangle& t) { sdOf[Number(&t)] = k; });
      // Alternation from the outside, layer by layer: ref -1 for the rings touching the outside,
      // -L for those touching a ring of layer L - 1. Deciding a whole layer before the next keeps
      // the result independent of the triangle order.
      int32_t left = ringCount;
      for (int32_t layer = 1; left > 0; ++layer) {
        const int32_t before = left;
        for (int32_t it = 0; it < nbt; ++it) {
          const int32_t p = sdOf[it];
          if (p < 0 || subdomains[p].ref < 0) continue;
          const Triangle& t = triangles[it];
          for (int j = 0; j < 3; ++j) {
            const Triangle* u = t.adj[j];
            const int32_t q = u ? sdOf[Number(u)] : -1;
            if (layer == 1 ? q < 0 : q >= 0 && subdomains[q].ref == 1 - layer) {
              subdomains[p].ref = -layer;
              --left;
              break;
            }
          }
        }
        // The triangulation is connected, so every layer settles at least one ring.
        meshCheck(left < before, MeshCheck::SubDomainCount, "k== NbSubDomains");
      }
      int32_t kept = 0;
      for (int32_t k = 0; k < ringCount; ++k) {
        if (subdomains[k].ref % 2 != 0)
          subdomains[kept++] = subdomains[k];
        else
          ForEachInRing(subdomains[k].head, [](Triangle& t) { t.link = nullptr; });
      }
      if (verbosity > 4) std::cout << " Number of remove sub domain (OutSideMesh) =" << ringCount - kept << std::endl;
      NbSubDomains = kept;
    }
  }
  NbOutT = 0;
  for (int32_t i = 0; i < nbt; ++i) NbOutT += !triangles[i].link;
  if (verbosity > 4) std::cout << "    ";
  if (verbosity >= 3)
    std::cout << " Nb of Sub borned Domain  = " << ringCount << " NbOutTriangles = " << NbOutT << std::endl;
}

}  // namespace zent
