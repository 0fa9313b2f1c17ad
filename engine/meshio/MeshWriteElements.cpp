/*
 * Turns the triangles inside the domain into elements by joining the two halves of each
 * quadrilateral across their hidden side. The constructor lists a pair when it meets the earlier
 * half and passes over the later one, then checks the number of halves against the pairs and
 * NbOfQuad.
 */
#include "meshio/MeshWriteElements.h"

#include "core/clerror.h"
#include "mesh/Mesh2.h"

namespace zent {

MeshElements::MeshElements(const Triangles& th) : subdomain(th.nbt) {
  AssertFail(th.nbt <= 0, "this && nbt", __FILE__, __LINE__);
  inside = th.SubDomainOfTriangles(subdomain.data());
  int32_t halves = 0;
  for (int32_t i = 0; i < th.nbt; ++i) {
    if (subdomain[i] < 0) continue;
    const Triangle& t = th.triangles[i];
    int E = -1;
    for (int k : {2, 1, 0})
      if (t.side[k] & HiddenSide) {
        E = k;
        break;
      }
    if (E < 0) {
      elements.push_back({i, -1, {t.v[0], t.v[1], t.v[2], nullptr}, 3});
      ++triangles;
      continue;
    }
    ++halves;
    const Triangle* u = t.adj[E];
    AssertFail(!u || subdomain[th.Number(u)] < 0, "the hidden side pairs two inside triangles", __FILE__, __LINE__);
    // The neighbour came first and has already listed this pair.
    if (th.Number(u) < i) continue;
    const Vertex* w = u->v[t.AdjSide(E)];
    // With E = 2 the corners are v[1], v[2], v[0] and w, so the ends of the hidden diagonal stand
    // first and third and the outline is followed in order.
    elements.push_back({i, th.Number(u), {t.v[(E + 2) % 3], t.v[E], t.v[(E + 1) % 3], w}, 4});
    ++quadrilaterals;
  }
  AssertFail(halves != 2 * quadrilaterals || quadrilaterals != th.NbOfQuad, "k==0", __FILE__, __LINE__);
}

}  // namespace zent
