#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "mesh/QuadTree.h"
#include "mesh/Rebase.h"

namespace zent {

namespace {

// Triangle counts stay within int32 (2 per vertex).
constexpr int64_t kMostVertices = INT32_MAX / 2;

// (ln b - ln a) / (b - a), the reciprocal of the logarithmic mean of a and b.
double InverseLogMean(double a, double b) {
  const double u = (b - a) / a;
  return u == 0 ? 1 / a : std::log1p(u) / (u * a);
}

// The integral of 1/h^2 over the unit simplex (area 1/2), h linear with the values h[k] at its
// corners: the divided difference of -ln at the three values (Hermite-Genocchi).
double MeanDensity(double h[3]) {
  std::sort(h, h + 3);
  const double a = h[0], b = h[1], c = h[2];
  if (c - a < 1e-4 * a) {
    const double m = (a + b + c) / 3;
    return 1 / (2 * m * m);
  }
  return (InverseLogMean(a, b) - InverseLogMean(b, c)) / (c - a);
}

}  // namespace

void Triangles::RefuseVertices(int64_t need, const char* about) const {
  const int32_t limit = VertexLimit();
  const std::string which = userLimit > 0 && userLimit <= maxVertices
                                ? "nbvx = " + std::to_string(limit)
                                : "the generator's limit of " + std::to_string(limit) + " vertices";
  throw ErrorExec(
      Chaine((" Too many vertices: the mesh needs " + std::string(about) + std::to_string(need) + ", more than " + which).c_str()));
}

int32_t Triangles::VertexLimit() const {
  const int64_t l = userLimit > 0 ? std::min(userLimit, maxVertices) : maxVertices;
  return int32_t(std::min(l, kMostVertices));
}

void Triangles::ReserveVertices(int64_t need) {
  if (need > VertexLimit()) RefuseVertices(need);
  if (need <= nbvx) return;
  // Half as much again each time: a few moves in all, and at most a third of the room unused.
  const int32_t cap = int32_t(std::min<int64_t>(VertexLimit(), std::max<int64_t>(need, int64_t(nbvx) * 3 / 2)));
  const int32_t tcap = 2 * cap - 2;
  auto nv = std::make_unique<Vertex[]>(cap);
  auto no = std::make_unique<Vertex*[]>(cap);
  auto nt = std::make_unique<Triangle[]>(tcap);
  Vertex* const ov = vertices;
  Triangle* const ot = triangles;
  const int64_t vn = nbvx, tn = nbtx;
  auto vtx = [&](Vertex* p) { return Rebase(p, ov, vn, nv.get()); };
  auto tri = [&](Triangle* p) { return Rebase(p, ot, tn, nt.get()); };
  for (int32_t i = 0; i < nbvx; ++i) {
    Vertex& v = nv[i] = ov[i];
    if (v.tIndex >= 0 && v.tIndex < 3) v.t = tri(v.t);
    no[i] = vtx(ordre[i]);
  }
  for (int32_t i = 0; i < nbtx; ++i) {
    Triangle& t = nt[i] = ot[i];
    for (int k = 0; k < 3; ++k) {
      t.v[k] = vtx(t.v[k]);
      t.adj[k] = tri(t.adj[k]);
    }
    t.link = tri(t.link);
  }
  for (int32_t i = 0; i < nbe; ++i)
    for (Vertex*& v : edges[i].v) v = vtx(v);
  for (int32_t i = 0; i < NbSubDomains; ++i) subdomains[i].head = tri(subdomains[i].head);
  for (int32_t i = 0; i < NbVerticesOnGeomVertex; ++i) VerticesOnGeomVertex[i].vertex = vtx(VerticesOnGeomVertex[i].vertex);
  for (int32_t i = 0; i < NbVerticesOnGeomEdge; ++i) VerticesOnGeomEdge[i].vertex = vtx(VerticesOnGeomEdge[i].vertex);
  for (int32_t i = 0; i < NbVertexOnBThVertex; ++i) VertexOnBThVertex[i].vertex = vtx(VertexOnBThVertex[i].vertex);
  for (int32_t i = 0; i < NbVertexOnBThEdge; ++i) VertexOnBThEdge[i].vertex = vtx(VertexOnBThEdge[i].vertex);
  for (int32_t i = 0; i < Gh->nbv; ++i) Gh->vertices[i].to = vtx(Gh->vertices[i].to);
  if (quadtree) quadtree->MoveVertices(ov, vn, nv.get());
  delete[] vertices;
  delete[] ordre;
  delete[] triangles;
  vertices = nv.release();
  ordre = no.release();
  triangles = nt.release();
  nbvx = cap;
  nbtx = tcap;
}

double Triangles::ExpectedVertices(const Triangles& bth) {
  double area = 0, perimeter = 0;
  auto inside = [](const Triangle* t) { return t && t->link && t->det > 0 && !t->Outside(); };
  for (int32_t i = 0; i < bth.nbt; ++i) {
    const Triangle& t = bth.triangles[i];
    if (!inside(&t)) continue;
    const R2 ab = t.v[1]->r - t.v[0]->r, ac = t.v[2]->r - t.v[0]->r;
    // The generator interpolates sizes linearly between the corners: the vertices per unit of area
    // follow 1/h^2 there, h the size of the same area as the metric's.
    double h[3];
    for (int k = 0; k < 3; ++k) {
      const double d = t.v[k]->m.det();
      h[k] = d > 1e-300 ? std::pow(d, -0.25) : 1e75;
    }
    area += std::abs(ab.x * ac.y - ab.y * ac.x) * MeanDensity(h);
    for (int k = 0; k < 3; ++k)
      if (!inside(t.adj[k])) {
        const Vertex& a = *t.v[VerticesOfTriangularEdge[k][0]];
        const Vertex& b = *t.v[VerticesOfTriangularEdge[k][1]];
        perimeter += LengthInterpole(a.m, b.m, b.r - a.r);
      }
  }
  // Euler's relation for T unit triangles over V vertices, B of them on the boundary:
  // T = 2V - B - 2, so V = T/2 + B/2 + 1.
  return area / (std::sqrt(3.0) / 2) + perimeter / 2 + 1;
}

void Triangles::ReserveForEstimate(double expected) {
  if (!(expected >= 0)) return;
  ReserveVertices(int64_t(std::min(expected * 1.02, double(VertexLimit()))));
}

void Triangles::RefuseIfTooLarge(double expected) const {
  // Meshes of all kinds (uniform, graded, with holes, thin, adapted) come out with 0.90 to 1.07
  // times the estimate: a quarter over the limit, the mesh cannot fit.
  if (expected > 1.25 * double(VertexLimit())) RefuseVertices(int64_t(std::min(expected, 1e18)), "about ");
}

}  // namespace zent
