#include <gtest/gtest.h>

#include "MeshChecker.h"
#include "MeshFixtures.h"
#include "mesh/MeshGeom.h"

using namespace zent;

namespace {

struct SubDomainDef {
  int edge, sens, ref;
};

// Polygon boundary (points 0..n-1, counter-clockwise) as geometry edges with the given sub-domain
// definitions, and its mesh with the extra interior points, forced.
std::unique_ptr<Triangles> PolygonMesh(const std::vector<R2>& polygon, const std::vector<R2>& interior,
                                       const std::vector<SubDomainDef>& defs) {
  const int n = int(polygon.size());
  auto* g = new Geometry;
  g->nbv = n;
  g->nbe = n;
  g->vertices = new GeomVertex[n];
  g->edges = new GeomEdge[n];
  for (int i = 0; i < n; ++i) {
    g->vertices[i].r = polygon[i];
    g->vertices[i].kind = Corner;
  }
  for (int i = 0; i < n; ++i) {
    g->edges[i].v[0] = g->vertices + i;
    g->edges[i].v[1] = g->vertices + (i + 1) % n;
  }
  g->NbSubDomains = int(defs.size());
  g->subdomains = new GeomSubDomain[defs.size()];
  for (size_t k = 0; k < defs.size(); ++k) g->subdomains[k] = {g->edges + defs[k].edge, defs[k].sens, defs[k].ref};
  std::vector<R2> pts = polygon;
  pts.insert(pts.end(), interior.begin(), interior.end());
  std::vector<std::pair<int, int>> edges;
  for (int i = 0; i < n; ++i) edges.emplace_back(i, (i + 1) % n);
  auto th = Triangulate(pts, edges, g);
  Release(g);  // the mesh is its only holder
  for (int i = 0; i < n; ++i) th->edges[i].on = g->edges + i;
  th->ForceBoundary();
  return th;
}

// A square with a notch: the triangle 2, 3, 4 lies outside the domain but inside the hull.
const std::vector<R2> kNotched = {{0, 0}, {2, 0}, {2, 2}, {1, 0.8}, {0, 2}};
const std::vector<R2> kInside = {{0.5, 0.4}, {1.5, 0.5}, {1, 0.3}, {0.4, 1.2}, {1.6, 1.1}};

}  // namespace

TEST(SubDomains, GeometricDefinitionsKeepTheirRefsAndDropTheRest) {
  auto th = PolygonMesh(kNotched, kInside, {{0, 1, 7}, {2, 1, 9}});
  int code = -1;
  const auto [out, err] = Captured([&] {
    verbosity = 3;
    code = FatalCode([&] { th->DetectSubDomains(0); });
    verbosity = 0;
  });
  ASSERT_EQ(code, -1) << err;
  // The second definition names the ring of the first: it is skipped.
  EXPECT_NE(err.find(" Warning: the sub domain 1 ref = 9 is previouly defined with 0 ref = 7 skip this def "),
            std::string::npos)
      << err;
  EXPECT_EQ(th->NbSubDomains, 1);
  EXPECT_EQ(th->subdomains[0].ref, 7);
  EXPECT_EQ(th->subdomains[0].edge, th->edges + 0);
  EXPECT_EQ(EulerOfDomain(*th), 1);
  // The notch is outside: its triangle and the hull's outside triangles have no link.
  for (int it = 0; it < th->nbt; ++it) {
    const Triangle& t = th->triangles[it];
    const bool notch = t.CornerOf(th->vertices + 2) >= 0 && t.CornerOf(th->vertices + 3) >= 0 &&
                       t.CornerOf(th->vertices + 4) >= 0;
    EXPECT_EQ(t.link == nullptr, t.Outside() || notch) << "triangle " << it;
  }
  EXPECT_EQ(CheckTriangulation(*th, false), std::vector<std::string>());
}

TEST(SubDomains, BadDefinitionsRaise777) {
  struct Case {
    const char* name;
    SubDomainDef def;
    const char* message;
  };
  const std::vector<Case> cases = {
      // Right of the bottom side is outside the convex hull.
      {"wrong side of a hull edge", {0, -1, 1}, " Error in the def of sub domain : Bad sens 0 Edge 0 -1"},
      // Right of the side 2→3 is the notch: finite, but in no ring.
      {"wrong side inside the hull", {2, -1, 1}, " Error in the def of sub domain 0 edge=2 -1 : the triangle "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto th = PolygonMesh(kNotched, kInside, {c.def});
    int code = -1;
    const auto [out, err] = Captured([&] { code = FatalCode([&] { th->DetectSubDomains(0); }); });
    EXPECT_EQ(code, 777);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST(SubDomains, ReversedGeometricEdgeReversesTheSens) {
  // The geometry runs the bottom side the other way round: sens -1 then points inside.
  auto th = PolygonMesh(kNotched, kInside, {{0, -1, 3}});
  std::swap(th->Gh->edges[0].v[0], th->Gh->edges[0].v[1]);
  th->DetectSubDomains(0);
  ASSERT_EQ(th->NbSubDomains, 1);
  EXPECT_EQ(th->subdomains[0].sens, 1);
  EXPECT_EQ(th->subdomains[0].ref, 3);
  EXPECT_EQ(InsideTriangles(*th), th->nbt - th->NbOutT);
}
