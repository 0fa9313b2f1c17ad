#include <iostream>
#include <memory>
#include <optional>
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

// Clears the rings that hold an outside triangle, counting their triangles in NbOutT, and keeps the
// others in rings.
void DropOutsideRings(Triangles& th, std::vector<Triangle*>& rings) {
  th.NbOutT = 0;
  size_t kept = 0;
  for (Triangle* head : rings) {
    bool outside = false;
    ForEachInRing(head, [&](Triangle& t) { outside = outside || t.Outside(); });
    if (outside)
      ForEachInRing(head, [&](Triangle& t) {
        t.link = nullptr;
        ++th.NbOutT;
      });
    else
      rings[kept++] = head;
  }
  rings.resize(kept);
}

void ResizeSubDomains(Triangles& th, int32_t n) {
  if (n != th.NbSubDomains || !th.subdomains) {
    delete[] th.subdomains;
    th.subdomains = n ? new SubDomain[n] : nullptr;
  }
  th.NbSubDomains = n;
}

// The triangle, around v0, whose side runs from v1 to v0, with that side; none when the turn around
// v0 comes back without meeting v1.
std::optional<TurnAroundVertex> SideFromTo(Vertex* v0, const Vertex* v1, int32_t nbt) {
  TurnAroundVertex turn{v0->t, v0->tIndex};
  Triangle* start = turn.t;
  for (int32_t k = 0; k <= nbt; ++k) {
    if (turn.neighbour() == v1) return turn;
    meshCheck(turn.across() != nullptr, MeshCheck::WalkRim, "t->adj[j]");
    turn.step();
    if (turn.t == start) break;
  }
  return std::nullopt;
}

// What became of one sub-domain definition of the geometry.
enum class Definition { claimed, claimedBefore, wrong };

// Sub-domain definition i of the geometry claims the ring on the side its edge gives, unless an
// earlier one did. mark: -1 in a ring not yet claimed, -2 outside the domain, i >= 0 claimed by i.
Definition ClaimRing(Triangles& th, int32_t i, Edge* const* onMesh, std::vector<int32_t>& mark,
                     SubDomain& sd) {
  const Geometry& G = *th.Gh;
  const GeomSubDomain& gs = G.subdomains[i];
  const GeomEdge* ge = gs.edge;
  Edge* E = ge ? onMesh[G.Number(ge)] : nullptr;
  meshCheck(E != nullptr, MeshCheck::SubDomainEdge, "&e");
  int32_t sens = gs.sens;
  if (((E->v[1]->r - E->v[0]->r), (ge->v[1]->r - ge->v[0]->r)) < 0) sens = -sens;
  sd.ref = gs.ref;
  sd.sens = sens;
  sd.edge = E;
  Vertex* v0 = E->v[0];
  Vertex* v1 = E->v[1];
  meshCheck(v0->hasTriangle(), MeshCheck::SubDomainSens, "t && sens");
  const std::optional<TurnAroundVertex> turn = SideFromTo(v0, v1, th.nbt);
  if (!turn) {
    std::cerr << " Error in the def of sub domain " << i << " edge=" << G.Number(ge) << " " << sens << std::endl;
    return Definition::wrong;
  }
  Triangle* head = sens < 1 ? turn->t : turn->across();
  if (!head || head->Outside()) {
    std::cerr << " Error in the def of sub domain : Bad sens " << i << " " << "Edge " << G.Number(ge) << " " << sens
              << std::endl;
    return Definition::wrong;
  }
  const int32_t m = mark[th.Number(head)];
  if (m == -1) {
    int32_t count = 0;
    ForEachInRing(head, [&](Triangle& tt) {
      meshCheck(mark[th.Number(&tt)] < 0, MeshCheck::SubDomainMarkTwice, "mark[Number(tt)]<0");
      mark[th.Number(&tt)] = i;
      ++count;
    });
    sd.head = head;
    if (verbosity > 7)
      std::cout << "     Nb de triangles dans le sous domaine " << i << " de ref " << gs.ref << " = " << count
                << std::endl;
    return Definition::claimed;
  }
  if (m >= 0) {
    if (verbosity > 2)
      std::cerr << " Warning: the sub domain " << i << " ref = " << gs.ref << " is previouly defined with " << m
                << " ref = " << G.subdomains[m].ref << " skip this def " << std::endl;
    return Definition::claimedBefore;
  }
  // The side is on the boundary of the domain and the definition looks outside it.
  std::cerr << " Error in the def of sub domain " << i << " edge=" << G.Number(ge) << " " << sens
            << " : the triangle " << th.Number(head) << " is outside the domain" << std::endl;
  return Definition::wrong;
}

// The sub-domains the geometry defines; the rings none of them claims go outside.
void SubDomainsOfGeometry(Triangles& th) {
  const Geometry& G = *th.Gh;
  ResizeSubDomains(th, G.NbSubDomains);
  if (verbosity > 4) std::cout << "     find the " << th.NbSubDomains << " sub domain " << std::endl;
  th.ReMakeTriangleContainingTheVertex();
  std::vector<int32_t> mark(th.nbt);
  for (int32_t i = 0; i < th.nbt; ++i) mark[i] = th.triangles[i].link ? -1 : -2;
  const std::unique_ptr<Edge*[]> onMesh = th.GeomEdgeToMeshEdge();
  int32_t errors = 0, kept = 0;
  for (int32_t i = 0; i < G.NbSubDomains; ++i) {
    const Definition d = ClaimRing(th, i, onMesh.get(), mark, th.subdomains[kept]);
    errors += d == Definition::wrong;
    kept += d == Definition::claimed;
  }
  if (errors) raiseMeshFatal(777);
  if (kept < th.NbSubDomains) {
    if (verbosity > 5) std::cout << "     Warning: We remove " << th.NbSubDomains - kept << " SubDomains " << std::endl;
    th.NbSubDomains = kept;
  }
  for (int32_t i = 0; i < th.nbt; ++i)
    if (mark[i] == -1) th.triangles[i].link = nullptr;
}

// Alternation from the outside, layer by layer: ref -1 for the rings touching the outside, -L for
// those touching a ring of layer L - 1. Deciding a whole layer before the next keeps the result
// independent of the triangle order.
void NumberLayersFromOutside(Triangles& th, int32_t ringCount) {
  std::vector<int32_t> sdOf(th.nbt, -1);
  for (int32_t k = 0; k < ringCount; ++k)
    ForEachInRing(th.subdomains[k].head, [&](Triangle& t) { sdOf[th.Number(&t)] = k; });
  int32_t left = ringCount;
  for (int32_t layer = 1; left > 0; ++layer) {
    const int32_t before = left;
    for (int32_t it = 0; it < th.nbt; ++it) {
      const int32_t p = sdOf[it];
      if (p < 0 || th.subdomains[p].ref < 0) continue;
      const Triangle& t = th.triangles[it];
      for (int j = 0; j < 3; ++j) {
        const Triangle* u = t.adj[j];
        const int32_t q = u ? sdOf[th.Number(u)] : -1;
        if (layer == 1 ? q < 0 : q >= 0 && th.subdomains[q].ref == 1 - layer) {
          th.subdomains[p].ref = -layer;
          --left;
          break;
        }
      }
    }
    // The triangulation is connected, so every layer settles at least one ring.
    meshCheck(left < before, MeshCheck::SubDomainCount, "k== NbSubDomains");
  }
}

// Keeps the rings of odd layers, the holes and the outside of a hole-filling triangulation.
void KeepOddLayers(Triangles& th, int32_t ringCount) {
  NumberLayersFromOutside(th, ringCount);
  int32_t kept = 0;
  for (int32_t k = 0; k < ringCount; ++k) {
    if (th.subdomains[k].ref % 2 != 0)
      th.subdomains[kept++] = th.subdomains[k];
    else
      ForEachInRing(th.subdomains[k].head, [](Triangle& t) { t.link = nullptr; });
  }
  if (verbosity > 4) std::cout << " Number of remove sub domain (OutSideMesh) =" << ringCount - kept << std::endl;
  th.NbSubDomains = kept;
}

}  // namespace

void Triangles::DetectSubDomains(int OutSideMode) {
  if (verbosity > 2)
    std::cout << (OutSideMode ? " -- Find all external sub-domain " : " -- Find all internal sub-domain ")
              << std::endl;
  std::vector<Triangle*> rings = MakeRings(triangles, nbt);
  DropOutsideRings(*this, rings);
  const int32_t ringCount = int32_t(rings.size());
  if (NbOutT == nbt || ringCount == 0) {
    std::cerr << "Error: The boundary is not close => All triangles are outside " << std::endl;
    raiseMeshFatal(888);
  }
  if (OutSideMode == 0 && Gh->NbSubDomains > 0) {
    SubDomainsOfGeometry(*this);
  } else {
    ResizeSubDomains(*this, ringCount);
    for (int32_t k = 0; k < ringCount; ++k) subdomains[k] = SubDomain{rings[k], k + 1, 1, nullptr};
    if (OutSideMode == 1) KeepOddLayers(*this, ringCount);
  }
  NbOutT = 0;
  for (int32_t i = 0; i < nbt; ++i) NbOutT += !triangles[i].link;
  if (verbosity > 4) std::cout << "    ";
  if (verbosity >= 3)
    std::cout << " Nb of Sub borned Domain  = " << ringCount << " NbOutTriangles = " << NbOutT << std::endl;
}

}  // namespace zent
