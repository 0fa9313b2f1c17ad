#include <cstdio>
#include <vector>

#include "lang/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "mesh/ZentVelmora.h"

namespace zent {

namespace {

void truncCheck(bool ok, const char* expression, int line = __builtin_LINE()) {
  if (!ok) [[unlikely]]
    raiseAssert(expression, "ZentVelmora", line);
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
      for (int e = 0; e < 2; ++e) boundaryLabel[Tho.Number(t.v[VerticesOfTriangularEdge[j][e]])] = label[i];
      ++newEdges;
    }
    ++kept;
  }
  int32_t nbv = 0;
  for (int32_t& r : renumber)
    if (r == -2) r = nbv++;
  std::printf(" number of vertices %d remove = %d\n", nbv, Tho.nbv - nbv);
  std::printf(" number of triangles %d remove = %d\n", kept, inside - kept);
  std::printf(" number of New boundary edge %d\n", newEdges);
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

  th->ConsGeometry(DefaultMaximalAngleOfCorner);
  th->Gh->Complete();
  th->SetInCoor();
  th->FillHoleInMesh();
  truncCheck(th->NbSubDomains > 0, "NbSubDomains");
  truncCheck(th->subdomains[0].head && th->subdomains[0].head->link, "subdomains[0].head && subdomains[0].head->link");
  return th;
}

}  // namespace zent
