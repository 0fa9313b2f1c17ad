/*
 * Builds small meshes, by hand or with the mesh generator, and checks what Grid derives from them.
 * The usual path is to hand in vertices, triangles and perhaps labelled edges, call prepare, and
 * then read edges, normals, labels and neighbour lists. Edges have to be handed in before prepare,
 * which completes the edge list from the triangles and merges the given ones into it. Later tests
 * cover copying, reference counting, locating the points of an old grid, text output and a mesh
 * too wide for a profile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <sstream>

#include "GridFixtures.h"
#include "fem/Element.h"
#include "TempFolder.h"
#include "fem/Profile.h"
#include "core/clerror.h"

namespace {

using XY = std::vector<std::pair<float, float>>;

const XY kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<std::array<int, 3>> kSplit = {{0, 1, 2}, {0, 2, 3}};

// Linear search that ignores direction: both number pairs are put in ascending order first, so (2,
// 0) finds an edge stored as 0 -> 2. Returns the first match, or nullptr when the two vertices
// share no edge.
GridEdge* EdgeBetween(Grid& g, int a, int b) {
  for (int l = 0; l < g.ne; ++l)
    if (std::minmax(g.number(g.e[l].in), g.number(g.e[l].out)) == std::minmax(a, b)) return &g.e[l];
  return nullptr;
}

}  // namespace

TEST(Grid, OneTriangleHasThreeBoundaryEdgesAndAFullProfile) {
  auto g = MakeGrid({{0, 0}, {1, 0}, {0, 1}}, {1, 1, 1}, {{0, 1, 2}});
  g->prepare(0);
  ExpectPrepared(*g);
  EXPECT_EQ(g->ne, 3);
  // The largest difference of vertex numbers across an edge, here 2 - 0.
  EXPECT_EQ(g->bandwidth, 2);
  for (int l = 0; l < 3; ++l) {
    EXPECT_EQ(g->e[l].left, &g->t[0]);
    EXPECT_EQ(g->e[l].right, nullptr);
    EXPECT_TRUE(g->e[l].boundary());
    EXPECT_EQ(g->e[l].where, 0);  // labels come with edges, not from the vertices
  }
  // The degree leaves the vertex itself out: each corner counts only the other two.
  const VertexGraph mates = g->neighbours();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(mates.degree(i), 2);
    EXPECT_EQ(g->cornersAt(i).size(), 1u);
  }
  EXPECT_FLOAT_EQ(g->t[0].area, 0.5f);
  // Subtracting the start of the edge array turns the pointer into an index. The side runs from
  // (1, 0) to (0, 1), hence the length sqrt 2.
  EXPECT_FLOAT_EQ(g->e[EdgeBetween(*g, 1, 2) - g->e.cc].length, std::sqrt(2.0f));
  // grad of the hat functions of (0,0), (1,0), (0,1)
  const float dx[3] = {-1, 1, 0}, dy[3] = {-1, 0, 1};
  const BarycentricGradients grad = barycentricGradients(g->t[0]);
  for (int j = 0; j < 3; ++j) {
    EXPECT_FLOAT_EQ(grad.dx[j], dx[j]);
    EXPECT_FLOAT_EQ(grad.dy[j], dy[j]);
  }
}

TEST(Grid, SplitSquareDiagonalLabel) {
  struct Case {
    const char* name;
    std::vector<int> where;
    std::vector<std::array<int, 3>> handedIn;  // in, out, label of edges present before prepare
    int diagonal;
    // The direction decides which triangle is on the left. Triangle (0, 1, 2) runs along the
    // diagonal as 2 -> 0 and (0, 2, 3) as 0 -> 2, so an in vertex of 2 puts t[0] on the left and
    // an in vertex of 0 puts t[1] there.
    int diagonalIn;  // the diagonal's in vertex: that of its handed-in edge when it is labelled
    int side12;      // label of the boundary side from 1 to 2
  };
  const std::vector<Case> cases = {
      {"vertex labels alone label no edge", {2, 2, 2, 2}, {}, 0, 2, 0},
      {"an interior border keeps its direction", {0, 1, 1, 1}, {{0, 2, 5}}, 5, 0, 0},
      {"different labels, no matching edge", {1, 2, 3, 2}, {{0, 1, 7}}, 0, 2, 0},
      {"different labels, matching edge", {1, 2, 3, 2}, {{2, 0, 7}}, 7, 2, 0},
      {"last matching edge wins", {1, 2, 3, 2}, {{0, 2, 5}, {2, 1, 6}, {2, 0, 7}}, 7, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = MakeGrid(kSquare, c.where, kSplit);
    // With no edges handed in, ne stays 0 and prepare finds all the edges from the triangles.
    g->ne = int(c.handedIn.size());
    if (g->ne) g->e = A<GridEdge>(g->ne);
    for (int l = 0; l < g->ne; ++l) {
      g->e[l].in = &g->v[c.handedIn[l][0]];
      g->e[l].out = &g->v[c.handedIn[l][1]];
      g->e[l].where = c.handedIn[l][2];
    }
    g->prepare(0);
    ExpectPrepared(*g);
    // Four sides and one diagonal. Handed-in edges are merged, not appended: the last case gives
    // three, two of them on the diagonal in opposite directions, and the total is still 5.
    ASSERT_EQ(g->ne, 5);
    GridEdge* d = EdgeBetween(*g, 0, 2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(g->number(d->in), c.diagonalIn);
    // t[0] = (0, 1, 2) runs from 2 to 0.
    EXPECT_EQ(d->left, &g->t[c.diagonalIn == 2 ? 0 : 1]);
    EXPECT_EQ(d->right, &g->t[c.diagonalIn == 2 ? 1 : 0]);
    EXPECT_EQ(d->where, c.diagonal);
    // A label makes an edge a boundary even with a triangle on both sides, so boundary() can't be
    // replaced by a test for a null right.
    EXPECT_EQ(d->boundary(), c.diagonal != 0);
    for (int l = 0; l < 5; ++l)
      if (&g->e[l] != d) {
        EXPECT_EQ(g->e[l].right, nullptr);
      }
    EXPECT_EQ(EdgeBetween(*g, 1, 2)->where, c.side12);
    // One diagonal entry per vertex and two per edge, 14 in all.
    EXPECT_EQ(P1Pattern(*g).entries(), 4 + 2 * 5);  // 1 and 3 are not neighbours
  }
}

// Without vertexLabels a vertex lists the labels of its edges in ascending order and takes the
// smallest as where: vertex 0 meets labels 1 and 5, so its own 4 is dropped and where becomes 1. A
// vertex that meets no labelled edge, such as 3, keeps its own label.
TEST(Grid, VerticesTakeTheLabelsOfTheirEdges) {
  // Square split by the diagonal 0-2, bottom 0-1 labelled 1, right 1-2 labelled 2, diagonal 5; the
  // top and left sides carry no label; vertex 3 has its own label 9 only.
  const std::vector<std::array<int, 3>> handedIn = {{0, 1, 1}, {1, 2, 2}, {0, 2, 5}};
  struct Case {
    bool vertexLabels;
    std::vector<std::vector<int>> labels;
    std::vector<int> where;
  };
  const Case cases[] = {
      {false, {{1, 5}, {1, 2}, {2, 5}, {9}}, {1, 1, 2, 9}},
      {true, {{4}, {1}, {2}, {9}}, {4, 1, 2, 9}},  // a source with vertex labels only keeps them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertexLabels);
    auto g = MakeGrid(kSquare, {4, 1, 2, 9}, kSplit);
    g->vertexLabels = c.vertexLabels;
    g->ne = 3;
    g->e = A<GridEdge>(3);
    for (int l = 0; l < 3; ++l)
      g->e[l] = GridEdge{&g->v[handedIn[l][0]], &g->v[handedIn[l][1]], nullptr, nullptr, handedIn[l][2], 0};
    g->prepare(0);
    for (int i = 0; i < 4; ++i) {
      const std::span<const int> l = g->labelsOf(i);
      EXPECT_EQ(std::vector<int>(l.begin(), l.end()), c.labels[i]) << i;
      EXPECT_EQ(g->v[i].where, c.where[i]) << i;
      for (int label : {1, 2, 4, 5, 9})
        EXPECT_EQ(g->hasLabel(i, label), std::count(c.labels[i].begin(), c.labels[i].end(), label) == 1);
    }
  }
}

TEST(Grid, NormalsSumScaledInwardNormalsOfBoundaryEdges) {
  // Two triangles on the x axis under (2, 2): four boundary sides, two of length 2 along +x and two
  // of length 2 sqrt 2; each side adds its inward normal of length 2 at both ends.
  auto g = MakeGrid({{0, 0}, {2, 0}, {4, 0}, {2, 2}}, {1, 1, 1, 0}, {{0, 1, 3}, {1, 2, 3}});
  g->prepare(0);
  ExpectPrepared(*g);
  const float r = std::sqrt(2.0f);
  // Vertex 0 gets (0, 2) from the bottom side and (r, -r) from the slanted one, together (r, 2 -
  // r). Vertex 1 lies between two bottom sides and gets (0, 2) twice.
  const float expected[4][2] = {{r, 2 - r}, {0, 4}, {-r, 2 - r}, {0, -2 * r}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(g->normal[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(g->normal[i].y, expected[i][1]) << i;
  }
  // An interior border adds its left normal: the diagonal 0 -> 2 of the unit square, length sqrt 2.
  auto s = MakeGrid(kSquare, {0, 0, 0, 0}, kSplit);
  // The label 3 makes the diagonal a border, and its direction 0 -> 2 fixes which normal is the
  // left one.
  s->ne = 1;
  s->e = A<GridEdge>(1);
  s->e[0] = GridEdge{&s->v[0], &s->v[2], nullptr, nullptr, 3, 0};
  s->prepare(0);
  // Sides of length 1 add 2 times their unit inward normal; the diagonal adds (-1, 1) / (sqrt 2 / 2).
  const float d = 2 / r;
  // Vertices 1 and 3 are not on the diagonal and keep the sum of their two sides, such as (0, 2) +
  // (-2, 0) at vertex 1. Vertices 0 and 2 add (-d, d) to theirs.
  const float square[4][2] = {{2 - d, 2 + d}, {-2, 2}, {-2 - d, -2 + d}, {2, -2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(s->normal[i].x, square[i][0]) << i;
    EXPECT_FLOAT_EQ(s->normal[i].y, square[i][1]) << i;
  }
}

// Vertices 0 and 1 share a position, so the side between them has length zero and no direction to
// take a normal from. prepare prints a message instead of throwing, and still builds all three
// edges.
TEST(Grid, CoincidentBoundaryPointsReportTheNormalAndGoOn) {
  auto g = MakeGrid({{0, 0}, {0, 0}, {1, 1}}, {1, 1, 1}, {{0, 1, 2}});
  testing::internal::CaptureStdout();
  g->prepare(0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" Boundary points are too close: can't get the normal. \n"), std::string::npos) << out;
  EXPECT_EQ(g->ne, 3);
}

TEST(Grid, PrepareAgainAndOnACopyGivesTheSameGrid) {
  zent::Triangles* th = KernelMesh(RandomPoints(60, 3));
  auto g = GridOf(th);
  g->prepare(1);
  ExpectPrepared(*g);
  Grid copy(*g);
  // The copy is not tied to the mesh and starts with its own reference count.
  EXPECT_EQ(copy.Th, nullptr);
  EXPECT_EQ(copy.NbRef, 0);
  // Numbers are taken relative to each grid's own vertices, so equality shows that the copied
  // triangles point into the copy and not back into the source.
  for (int k = 0; k < copy.nt; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(copy.number(copy.t[k].v[c]), g->number(g->t[k].v[c]));
  copy.prepare(1);
  ExpectPrepared(copy);
  g->prepare(1);
  EXPECT_EQ(P1Pattern(copy), P1Pattern(*g));
  for (int l = 0; l < g->ne; ++l) {
    // An edge may have a triangle on one side only, so the comparison uses whichever side is
    // filled, left first.
    EXPECT_EQ(copy.number(copy.e[l].left ? copy.e[l].left : copy.e[l].right),
              g->number(g->e[l].left ? g->e[l].left : g->e[l].right));
    EXPECT_EQ(copy.e[l].where, g->e[l].where);
  }
}

TEST(Grid, ReleaseCountsDownThenDestroysWithItsMeshAndGeometry) {
  zent::Triangles* th = KernelMesh(LatticePoints(3));
  // This release belongs to the smart pointer and gives up ownership, because the grid destroys
  // itself in the last g->release() below.
  Grid* g = GridOf(th).release();
  g->prepare(1);
  // NbRef counts the holders beyond the first: from 2, two calls bring it to 0 with the grid still
  // alive, and a third call destroys it.
  g->NbRef = 2;
  g->release();
  EXPECT_EQ(g->NbRef, 1);
  EXPECT_EQ(g->nv, 9);
  g->release();
  EXPECT_EQ(g->NbRef, 0);
  ++th->NbRef;  // a second holder of the mesh: it outlives the grid
  // Both identities go into the expected text before the last release, since g must not be touched
  // after it.
  const std::string identity = th->identity;
  std::ostringstream expected;
  expected << "\t\tGrid::destroy()" << g->identity() << identity << " Nbref Th 1 Nbref Gh 1\n";
  testing::internal::CaptureStdout();
  g->release();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected.str());
  // The message shows 1 for both counts and they read 0 here, so it is written before the
  // references are dropped. The mesh is left for the test to delete.
  EXPECT_EQ(th->NbRef, 0);
  EXPECT_EQ(th->Gh->NbRef, 0);
  delete th;
}

TEST(Grid, MapOldGridPlacesEverySidePointInItsTriangle) {
  auto target = GridOf(KernelMesh(LatticePoints(5)));
  target->prepare(1);
  auto old = GridOf(KernelMesh(RandomPoints(40, 11, 4, 4)));
  old->prepare(1);
  target->mapOldGrid(*old);
  EXPECT_EQ(target->oldgrid, old.get());
  // One counter per side of the old grid, indexed by code = 3 * triangle + side.
  std::vector<int> seen(3 * old->nt, 0);
  for (int k = 0; k < target->nt; ++k) {
    const A<int>& list = target->oldpoints[k];
    const GridTriangle& t = target->t[k];
    // Element 0 of a list holds its length and the codes follow from index 1.
    for (int n = 1; n <= list[0]; ++n) {
      const int code = list[n];
      ++seen[code];
      const GridTriangle& s = old->t[code / 3];
      const int i = code % 3;
      // The point is near the middle of side i, drawn slightly towards the opposite corner so that
      // it lies inside its old triangle. Code 17, for example, means triangle 5, side 2, with
      // corner 1 opposite.
      const float x = (s.v[i]->x + s.v[(i + 1) % 3]->x + 0.001f * s.v[(i + 2) % 3]->x) / 2.001f;
      const float y = (s.v[i]->y + s.v[(i + 1) % 3]->y + 0.001f * s.v[(i + 2) % 3]->y) / 2.001f;
      for (int c = 0; c < 3; ++c) {
        const GridVertex &a = *t.v[c], &b = *t.v[(c + 1) % 3];
        // The cross product is not negative when the point is on the left of the side; being so
        // for all three sides puts it in the counterclockwise triangle. The tolerance admits
        // points on a side after rounding.
        EXPECT_GE((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x), -1e-5f) << "code " << code;
      }
    }
  }
  for (int code = 0; code < 3 * old->nt; ++code) EXPECT_EQ(seen[code], 1) << code;
}

TEST(Grid, SaveMshAndDumpWriteTheirRecords) {
  TempFolder dir;
  auto g = MakeGrid({{0, 0}, {1, 0}, {0, 1.5f}}, {1, 1, 2}, {{0, 1, 2}});
  g->prepare(0);
  g->saveMsh(dir.file("one.msh").c_str());
  // The msh file numbers vertices from 1, whereas the dump below numbers them from 0 and writes -1
  // for an absent triangle.
  EXPECT_EQ(dir.read("one.msh"), "3\t1\n0\t0\t1\n1\t0\t1\n0\t1.5\t2\n1\t2\t3\t0\n");
  g->dump(dir.file("one.dbg").c_str());
  const std::string d = dir.read("one.dbg");
  EXPECT_EQ(d.substr(0, d.find('\n')), "Nb of vertices 3\tNb of Trianges 1\tNb of Edges 3");
  EXPECT_NE(d.find("Vertex 2\tnsupp =1\tnmate = 2\tx= 0\ty= 1.5\twhere= 2\n0\t\tsupp is 0\n"), std::string::npos);
  EXPECT_NE(d.find("Edge 0\tin =0\tout = 1\tleft =0\tright = -1\n"), std::string::npos) << d;
  // Side i of a triangle is opposite corner i: e[2] is edge 0, which joins vertices 0 and 1.
  EXPECT_NE(d.find("Triangle 0\tv[0] = 0\tv[1] = 1\tv[2] = 2\n\t\t e[0]=1\te[1] = 2\te[2] = 0\twhere= 0\n"),
            std::string::npos)
      << d;
  EXPECT_THROW(g->saveMsh("/nonexistent-folder/x.msh"), ErrorExec);
}

// A strip numbered row by row has a profile of about 2·M² entries: beyond the int row starts for
// M = 40000. The grid itself needs no profile; the matrix capture, which does, refuses it instead
// of overflowing.
TEST(Grid, AProfileBeyondIntRowStartsIsAMemoryErrorOnlyWhereAProfileIsBuilt) {
  const int m = 40000;
  std::vector<std::pair<float, float>> xy;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < m; ++i) xy.emplace_back(float(i), float(row));
  std::vector<std::array<int, 3>> corners;
  for (int i = 0; i + 1 < m; ++i) {
    corners.push_back({i, i + 1, m + i + 1});
    corners.push_back({i, m + i + 1, m + i});
  }
  std::unique_ptr<Grid> g = MakeGrid(xy, std::vector<int>(xy.size(), 0), corners);
  g->prepare(0);
  // The strip has 2(m - 1) horizontal, m vertical and m - 1 diagonal edges, 4m - 3 in all, so the
  // pattern holds 399994 entries. The profile would need about 80000 rows of 40000, or 3.2e9, more
  // than a 32-bit int can count.
  EXPECT_EQ(P1Pattern(*g).entries(), 2 * m + 2 * (4 * m - 3));
  A<int> flat(3 * int(corners.size()));
  for (std::size_t k = 0; k < corners.size(); ++k)
    for (int c = 0; c < 3; ++c) flat[3 * int(k) + c] = corners[k][c];
  // Stays 0 if nothing is thrown, so a missing error fails the comparison below too.
  int code = 0;
  try {
    Profile::ofElements(2 * m, flat, 3);
  } catch (const Error& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 3);
}
