/*
 * Builds a new mesh from the triangles of Tho that the keep array selects. TruncateMesh marks and
 * numbers the vertices those triangles use, copies vertices and triangles under that numbering,
 * then has SetTruncatedEdges derive the Edges from the same t2sd, keep and renumber arrays. The
 * calls that complete the mesh come last, once vertices, triangles and Edges are in place. A
 * negative t2sd entry means outside the domain, and such a triangle is passed over whatever its
 * keep entry says.
 */
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "mesh/SetOfEdges.h"
#include "mesh/TruncateMesh.h"

namespace zent {

namespace {

// As a default argument, __builtin_LINE() is evaluated at the call, so the error carries the line
// of the failed check.
void truncCheck(bool ok, const char* expression, int line = __builtin_LINE()) {
  if (!ok) [[unlikely]]
    raiseAssert(expression, "ZentVelmora", line);
}

// The Edges of the truncated mesh th: the kept sides of Tho's Edges with their labels, and the sides
// towards a removed triangle, which become boundary, with the label of their kept triangle.
void SetTruncatedEdges(const Triangles& Tho, const std::vector<int32_t>& t2sd, const int* keep, const int* label,
                       const std::vector<int32_t>& renumber, Triangles& th) {
  SetOfEdges4 given(std::max(Tho.nbe, 1), std::max(Tho.nbv, 1));
  // The number an Edge gets here serves below as its index in Tho.edges, so the Edges go in by
  // increasing index.
  for (int32_t i = 0; i < Tho.nbe; ++i) given.addOrdered(Tho.Number(Tho.edges[i].v[0]), Tho.Number(Tho.edges[i].v[1]));
  struct Made {
    int32_t a, b, ref;
  };
  std::vector<Made> made;
  SetOfEdges4 seen(std::max(3 * th.nbt, 1), std::max(th.nbv, 1));
  for (int32_t i = 0; i < Tho.nbt; ++i) {
    if (t2sd[i] < 0 || !keep[i]) continue;
    const Triangle& t = Tho.triangles[i];
    for (int j = 0; j < 3; ++j) {
      const Vertex* a = t.v[VerticesOfTriangularEdge[j][0]];
      const Vertex* b = t.v[VerticesOfTriangularEdge[j][1]];
      const Triangle* n = t.adj[j];
      // A neighbour outside the domain makes no cut; the side towards it is taken only when Tho
      // has an Edge there.
      const bool cut = n && t2sd[Tho.Number(n)] >= 0 && !keep[Tho.Number(n)];
      const int32_t g = given.findOrdered(Tho.Number(a), Tho.Number(b));
      if (!cut && g < 0) continue;
      const Edge* original = g >= 0 ? &Tho.edges[g] : nullptr;
      // Taking the ends from the Edge keeps its direction and gives the same pair from both
      // triangles beside it, which lets seen catch the second visit.
      const int32_t ra = renumber[Tho.Number(original ? original->v[0] : a)];
      const int32_t rb = renumber[Tho.Number(original ? original->v[1] : b)];
      if (seen.addOrdered(ra, rb) != int32_t(made.size())) continue;  // the other side of a kept Edge
      // A cut along an existing Edge takes the triangle's label in place of the Edge's ref.
      // Without a cut, original is set, since sides with neither were skipped above.
      made.push_back({ra, rb, cut ? label[i] : original->ref});
    }
  }
  if (made.empty()) return;
  th.nbe = int32_t(made.size());
  th.edges = new Edge[made.size()];
  for (std::size_t k = 0; k < made.size(); ++k) {
    th.edges[k].v[0] = th.vertices + made[k].a;
    th.edges[k].v[1] = th.vertices + made[k].b;
    th.edges[k].ref = made[k].ref;
  }
}

}  // namespace

std::unique_ptr<Triangles> TruncateMesh(const Triangles& Tho, const int* keep, const int* label) {
  std::vector<int32_t> t2sd(Tho.nbt > 0 ? Tho.nbt : 1);
  const int32_t inside = Tho.SubDomainOfTriangles(t2sd.data());
  std::vector<int32_t> renumber(Tho.nbv, -1);  // -2 marks a used vertex until it is numbered
  std::vector<int32_t> boundaryLabel(Tho.nbv, 0);
  int32_t kept = 0, newEdges = 0;
  auto removedInside = [&](const Triangle* n) {
    if (!n) return false;
    const int32_t j = Tho.Number(n);
    return t2sd[j] >= 0 && !keep[j];
  };
  for (int32_t i = 0; i < Tho.nbt; ++i) {
    if (t2sd[i] < 0 || !keep[i]) continue;
    const Triangle& t = Tho.triangles[i];
    for (const Vertex* v : t.v) renumber[Tho.Number(v)] = -2;
    for (int j = 0; j < 3; ++j) {
      if (!removedInside(t.adj[j])) continue;
      // A vertex on several cut sides ends up with the label of the last kept triangle in index
      // order.
      for (int e = 0; e < 2; ++e) boundaryLabel[Tho.Number(t.v[VerticesOfTriangularEdge[j][e]])] = label[i];
      ++newEdges;
    }
    ++kept;
  }
  int32_t nbv = 0;
  // Numbers follow the old order: if only vertices 0, 2 and 5 are used, they become 0, 1 and 2.
  // The copy loop below appends in that same order, so renumber[i] is also the vertex's place in
  // the new array.
  for (int32_t& r : renumber)
    if (r == -2) r = nbv++;
  if (verbosity >= 0) {
    std::printf(" number of vertices %d remove = %d\n", nbv, Tho.nbv - nbv);
    std::printf(" number of triangles %d remove = %d\n", kept, inside - kept);
    std::printf(" number of New boundary edge %d\n", newEdges);
  }
  if (kept == 0 && nbv == 0) {
    std::printf("Error all triangles was remove \n");
    raiseMeshFatal(999);
  }

  auto th = std::make_unique<Triangles>(nbv, nullptr, "trunc");
  for (int32_t i = 0; i < Tho.nbv; ++i) {
    if (renumber[i] < 0) continue;
    Vertex& v = th->vertices[th->nbv++] = Tho.vertices[i];
    v.t = nullptr;  // the links point into Tho; the completion below rebuilds them
    v.tIndex = 0;
    // A nonzero ref from Tho wins over the label of the cut.
    if (v.ref == 0) v.ref = boundaryLabel[i];
  }
  truncCheck(th->nbv == nbv, "inbvx == nbv");
  for (int32_t i = 0; i < Tho.nbt; ++i) {
    if (t2sd[i] < 0 || !keep[i]) continue;
    const Triangle& s = Tho.triangles[i];
    const int32_t i0 = renumber[Tho.Number(s.v[0])], i1 = renumber[Tho.Number(s.v[1])],
                  i2 = renumber[Tho.Number(s.v[2])];
    truncCheck(i0 >= 0 && i1 >= 0 && i2 >= 0, "i0>=0 && i1 >= 0 && i2 >= 0");
    Triangle& t = th->triangles[th->nbt++];
    t = Triangle();
    t.v[0] = th->vertices + i0;
    t.v[1] = th->vertices + i1;
    t.v[2] = th->vertices + i2;
    t.label = Tho.subdomains[t2sd[i]].ref;
  }
  truncCheck(th->nbt == kept, "kt==nbt");
  SetTruncatedEdges(Tho, t2sd, keep, label, renumber, *th);

  th->ConsGeometry(DefaultMaximalAngleOfCorner);
  th->Gh->Complete();
  th->SetInCoor();
  th->FillHoleInMesh();
  truncCheck(th->NbSubDomains > 0, "NbSubDomains");
  truncCheck(th->subdomains[0].head && th->subdomains[0].head->link, "subdomains[0].head && subdomains[0].head->link");
  return th;
}

}  // namespace zent
