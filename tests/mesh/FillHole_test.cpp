/*
 * Checks that FillHoleInMesh turns a bare list of triangles and edges into a full triangulation.
 * GivenMesh supplies only corners, edges and integer coordinates, so the call under test has to
 * bring the adjacency, the locked sides, the missing triangles and the outside ones. The tests
 * then compare numbering, counts and sub-domains with values known from the input, or expect a
 * fatal code and its message when the input is inconsistent.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "MeshChecker.h"
#include "MeshFixtures.h"

using namespace zent;

namespace {

using Tri = std::array<int, 3>;
using Pairs = std::vector<std::pair<int, int>>;

// A mesh as it comes from outside: vertices, triangles (corners only) and edges.
std::unique_ptr<Triangles> GivenMesh(const std::vector<R2>& pts, const std::vector<Tri>& tris, const Pairs& edges) {
  auto th = std::make_unique<Triangles>(int(pts.size()));
  SetVertices(*th, pts);
  th->nbt = int(tris.size());
  // Only the corners are set; no neighbour is linked here, so the sides have to be matched from
  // the corner numbers.
  for (size_t i = 0; i < tris.size(); ++i)
    for (int k = 0; k < 3; ++k) th->triangles[i].v[k] = th->vertices + tris[i][k];
  SetEdges(*th, edges);
  // InsertVertices does not run on this mesh, so the coordinate setup is called explicitly.
  th->SetInCoor();
  return th;
}

// A count of 2 means that the side exists and is locked as seen from both triangles sharing it.
void ExpectGivenEdgesLocked(const Triangles& th) {
  for (int i = 0; i < th.nbe; ++i)
    EXPECT_EQ(LockedSidesBetween(th, th.Number(th.edges[i].v[0]), th.Number(th.edges[i].v[1])), 2) << "edge " << i;
}

}  // namespace

TEST(FillHole, MissingTriangleIsFilledBehindTheGivenOnes) {
  // Finite triangles of a perturbed 4x4 grid, without the one at the centre.
  std::vector<R2> pts;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // True for i and j in 1..2 only: hull points stay exactly on the square, which keeps its 12
      // unit sides, while the four inner points move off the grid.
      const bool interior = i % 3 && j % 3;
      pts.emplace_back(i + interior * 0.1 * std::sin(3 * i + 7 * j), j + interior * 0.1 * std::cos(5 * i + j));
    }
  auto delaunay = Triangulate(pts, {});
  std::vector<Tri> tris;
  Pairs edges;
  Tri hole{};
  for (int it = 0; it < delaunay->nbt; ++it) {
    const Triangle& t = delaunay->triangles[it];
    if (t.Outside()) continue;
    const Tri c = {delaunay->Number(t.v[0]), delaunay->Number(t.v[1]), delaunay->Number(t.v[2])};
    const R2 g = (t.v[0]->r + t.v[1]->r + t.v[2]->r) / 3;
    bool hullSide = false;
    for (int j = 0; j < 3; ++j)
      if (t.adj[j]->Outside()) {
        // A neighbour outside marks a hull side, which must be given as an edge or filling stops
        // with code 9998.
        hullSide = true;
        edges.emplace_back(c[VerticesOfTriangularEdge[j][0]], c[VerticesOfTriangularEdge[j][1]]);
      }
    // Equal corners mean that no hole is chosen yet, since a real triangle has distinct ones.
    // Refusing hull triangles keeps the three hole edges added below from repeating a hull edge.
    if (!hullSide && hole[0] == hole[1] && std::abs(g.x - 1.5) < 0.5 && std::abs(g.y - 1.5) < 0.5)
      hole = c;
    else
      tris.push_back(c);
  }
  ASSERT_NE(hole[0], hole[1]);
  // The ends are reversed, as the triangles around the hole see these sides.
  for (int j = 0; j < 3; ++j)
    edges.emplace_back(hole[VerticesOfTriangularEdge[j][1]], hole[VerticesOfTriangularEdge[j][0]]);
  const int hullSides = int(edges.size()) - 3;

  auto th = GivenMesh(pts, tris, edges);
  const int saved = verbosity;
  verbosity = 6;
  int code = -1;
  const auto [out, err] = Captured([&] { code = FatalCode([&] { th->FillHoleInMesh(); }); });
  verbosity = saved;
  ASSERT_EQ(code, -1) << err;
  EXPECT_NE(out.find("    - The number of given edge = " + std::to_string(edges.size()) + "\n"), std::string::npos);
  // The given mesh has 16 vertices, 33 sides and 17 triangles: 16 - 33 + 17 = 0, one less than for
  // a domain without a hole.
  EXPECT_NE(out.find("    - The Euler number = 1-Nb Of Hole = 0\n"), std::string::npos) << out;

  const int given = int(tris.size());
  // 17 given triangles, 1 filled and 12 outside make 30, which is 2 * 16 - 2 for 16 vertices.
  EXPECT_EQ(th->nbt, given + 1 + hullSides);
  // Given triangles must keep both their number and their corner order, because callers may refer
  // to them by index.
  for (int i = 0; i < given; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(th->Number(th->triangles[i].v[k]), tris[i][k]) << "triangle " << i;
  // The one new finite triangle is the hole.
  int filled = 0;
  for (int it = given; it < th->nbt; ++it) {
    const Triangle& t = th->triangles[it];
    if (t.Outside()) continue;
    ++filled;
    // The new triangle may start at another corner, so membership is tested rather than order.
    for (int k = 0; k < 3; ++k) EXPECT_GE(t.CornerOf(th->vertices + hole[k]), 0);
  }
  EXPECT_EQ(filled, 1);
  EXPECT_EQ(CheckTriangulation(*th, false), std::vector<std::string>());
  ExpectGivenEdgesLocked(*th);
  // Without geometric sub-domains the filled hole is a sub-domain of its own.
  EXPECT_EQ(th->NbSubDomains, 2);
  EXPECT_EQ(th->NbOutT, hullSides);
  EXPECT_EQ(EulerOfDomain(*th), 1);
}

// The smallest input: three vertices give 2 * 3 - 2 = 4 triangles, the given one at index 0 and
// one outside triangle per side.
TEST(FillHole, OneTriangleWithItsEdgesBecomesFourTriangles) {
  auto th = GivenMesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}, {{0, 1}, {1, 2}, {2, 0}});
  th->FillHoleInMesh();
  EXPECT_EQ(th->nbt, 4);
  EXPECT_EQ(th->NbSubDomains, 1);
  EXPECT_EQ(th->subdomains[0].head, th->triangles);
  EXPECT_EQ(th->NbOutT, 3);
  EXPECT_EQ(CheckTriangulation(*th, false), std::vector<std::string>());
  ExpectGivenEdgesLocked(*th);
  for (int it = 1; it < 4; ++it) EXPECT_TRUE(th->triangles[it].Outside());
}

// Each case breaks one rule of the input: an edge listed once whatever its direction, every
// boundary side listed, a side shared by two triangles at most, and no given edges crossing. In
// the last case 0-2 is a side of the mesh, so 1-3 is the one edge of six that is lost.
TEST(FillHole, InconsistentMeshesRaiseTheirCodes) {
  struct Case {
    const char* name;
    std::vector<R2> pts;
    std::vector<Tri> tris;
    Pairs edges;
    int code;
    const char* message;
  };
  const std::vector<R2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<Case> cases = {
      {"edge given twice", {{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}, {{0, 1}, {1, 2}, {2, 0}, {1, 0}}, 1002,
       " Some Double edge in the mesh, the number is -1\n"},
      {"boundary side not given", {{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}, {{0, 1}, {1, 2}}, 9998,
       "1 boundary edges  are not defined as edges \n"},
      {"side in three triangles", {{0, 0}, {1, 0}, {0.5, 1}, {0.5, -1}, {0.4, 2}}, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}},
       {}, 9999, " The edge (0 , 1 ) is in more than 2 triangles "},
      {"crossing given edges", square, {{0, 1, 2}, {0, 2, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}}, 1100,
       " we loss some  1  edges other 6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto th = GivenMesh(c.pts, c.tris, c.edges);
    int code = -1;
    const auto [out, err] = Captured([&] { code = FatalCode([&] { th->FillHoleInMesh(); }); });
    EXPECT_EQ(code, c.code);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}
