/*
 * Checks that renumbering the vertices shrinks the matrix profile without altering the mesh. The
 * tests measure the profile, call renumber, prepare the grid again and compare. Geometry is
 * compared through positions, since the vertex numbers are what changes. The last test runs the
 * numbering on a bare neighbour graph.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "FemTestSupport.h"
#include "GridFixtures.h"
#include "fem/Renumber.h"

namespace {

// Listed in vertex order, so the result changes with the numbering unless it is sorted.
std::vector<std::pair<double, double>> Positions(const Grid& g) {
  std::vector<std::pair<double, double>> p;
  for (int i = 0; i < g.nv; ++i) p.emplace_back(g.v[i].x, g.v[i].y);
  return p;
}

// Corner positions of every triangle, in corner order.
std::vector<std::array<std::pair<double, double>, 3>> Corners(const Grid& g) {
  // Reached through the triangles, so the result doesn't depend on how the vertices are numbered.
  std::vector<std::array<std::pair<double, double>, 3>> c(g.nt);
  for (int k = 0; k < g.nt; ++k)
    for (int i = 0; i < 3; ++i) c[k][i] = {g.t[k].v[i]->x, g.t[k].v[i]->y};
  return c;
}

// Prepares a copy to measure the profile, which leaves the given grid as it was before renumber.
long long ProfileNow(const Grid& g) {
  Grid copy(g);
  copy.prepare(0);
  return LowerProfile(copy);
}

}  // namespace

TEST(Renumber, RandomMeshesNeverGrowTheProfileAndKeepTheMeshInStep) {
  for (int n : {30, 120, 400})
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << n << " points, seed " << seed);
      zent::Triangles* th = KernelMesh(RandomPoints(n, seed));
      auto g = GridOf(th);
      const auto corners = Corners(*g);
      const long long before = ProfileNow(*g);
      // A result of 0 means the grid was renumbered; 1 means it gave up.
      ASSERT_EQ(g->renumber(), 0);
      g->prepare(1);
      ExpectPrepared(*g);
      const long long after = LowerProfile(*g);
      EXPECT_LE(after, before);
      // points inserted in random order are numbered badly: the gain is large
      if (n >= 120) {
        EXPECT_LT(2 * after, before) << before << " -> " << after;
      }
      // Triangles keep their order and their first corner; only the vertex numbers they refer to
      // change.
      EXPECT_EQ(Corners(*g), corners);
      // The generator's mesh has to follow the same permutation, or its vertices and triangles
      // would no longer match the grid's by index.
      for (int i = 0; i < g->nv; ++i) {
        EXPECT_EQ(g->v[i].x, th->vertices[i].r.x) << i;
        EXPECT_EQ(g->v[i].y, th->vertices[i].r.y) << i;
        EXPECT_EQ(g->v[i].where, th->vertices[i].ref) << i;
      }
      for (int k = 0; k < g->nt; ++k)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(g->number(g->t[k].v[c]), th->Number(th->triangles[k].v[c]));
    }
}

TEST(Renumber, ScrambledStripGetsANarrowBand) {
  const int m = 40;
  std::vector<int> perm(2 * m);
  std::iota(perm.begin(), perm.end(), 0);
  // The seed is fixed, but the shuffled order may differ between standard libraries, so the checks
  // below are bounds and not exact values.
  std::mt19937 gen(5);
  std::shuffle(perm.begin(), perm.end(), gen);
  std::vector<std::pair<float, float>> xy(2 * m);
  for (int i = 0; i < m; ++i) {
    // Column i has its lower vertex at perm[2i] and its upper one at perm[2i + 1].
    xy[perm[2 * i]] = {float(i), 0};
    xy[perm[2 * i + 1]] = {float(i), 1};
  }
  std::vector<std::array<int, 3>> tri;
  for (int i = 0; i + 1 < m; ++i) {
    const int a = perm[2 * i], b = perm[2 * i + 2], c = perm[2 * i + 3], d = perm[2 * i + 1];
    tri.push_back({a, b, c});
    tri.push_back({a, c, d});
  }
  auto g = MakeGrid(xy, std::vector<int>(2 * m, 0), tri);
  const long long before = ProfileNow(*g);
  ASSERT_EQ(g->renumber(), 0);
  g->prepare(0);
  ExpectPrepared(*g);
  // Numbered column by column, the widest edge is the diagonal from 2i to 2i + 3, which gives 3.
  EXPECT_LE(g->bandwidth, 3);
  EXPECT_LT(LowerProfile(*g), before);
}

TEST(Renumber, DisconnectedPartsAreNumberedOneAfterTheOther) {
  // A 3x3 lattice and a lone triangle whose vertices are 3, 7 and 11. The lattice's two vertices of
  // smallest degree (3, like the triangle's) come later in vertex order, so the triangle goes first.
  const int lattice[9] = {0, 1, 9, 2, 4, 5, 10, 6, 8};
  std::vector<std::pair<float, float>> xy(12);
  std::vector<int> where(12, 1);
  // Lattice point l sits at column l % 3 and row l / 3, under a number that skips 3, 7 and 11.
  for (int l = 0; l < 9; ++l) xy[lattice[l]] = {float(l % 3), float(l / 3)};
  xy[3] = {10, 0};
  xy[7] = {11, 0};
  xy[11] = {10, 1};
  std::vector<std::array<int, 3>> tri;
  const A<int> cells = gridTriangles(3, 3);
  for (int k = 0; k < cells.size; k += 3) tri.push_back({lattice[cells[k]], lattice[cells[k + 1]], lattice[cells[k + 2]]});
  tri.push_back({3, 7, 11});
  auto g = MakeGrid(xy, where, tri);
  const long long before = ProfileNow(*g);
  ASSERT_EQ(g->renumber(), 0);
  g->prepare(0);
  ExpectPrepared(*g);
  EXPECT_LE(LowerProfile(*g), before);
  // Only the lone triangle has x of 10 or more, so it must hold exactly the numbers 0, 1 and 2.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g->v[i].x >= 10, i < 3) << i;
  // Equal sorted positions show that no vertex was lost or doubled.
  std::vector<std::pair<double, double>> after = Positions(*g), sortedBefore(xy.begin(), xy.end());
  std::sort(after.begin(), after.end());
  std::sort(sortedBefore.begin(), sortedBefore.end());
  EXPECT_EQ(after, sortedBefore);
}

TEST(Renumber, GivesUpOnAGraphDenserThanTenNeighboursPerVertex) {
  // Every pair of 12 vertices shares a triangle: 12 lists of 12.
  const int n = 12;
  std::vector<std::pair<float, float>> xy;
  for (int i = 0; i < n; ++i) xy.emplace_back(float(i), float(i * i % 7));
  std::vector<std::array<int, 3>> tri;
  // The third corner is normally the vertex after j. For i = 0 and j = 11 that would be vertex 0
  // again, so the one after it is taken. The lists total 144 entries, over the limit of 120.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) tri.push_back({i, j, (j + 1) % n == i ? (j + 2) % n : (j + 1) % n});
  auto g = MakeGrid(xy, std::vector<int>(n, 0), tri);
  VertexGraph graph;
  EXPECT_FALSE(GridGraph(*g, graph));
  EXPECT_EQ(g->renumber(), 1);
  const std::vector<std::pair<double, double>> given(xy.begin(), xy.end());
  // Giving up must leave every vertex in its place.
  EXPECT_EQ(Positions(*g), given);
}

TEST(Renumber, GpsNumberingIsAPermutationAndProfileOfCountsLowerRows) {
  // Path 0 - 2 - 1 - 3 given by its neighbour lists (each vertex lists itself).
  VertexGraph graph{{0, 2, 5, 8, 10}, {0, 2, 1, 2, 3, 0, 1, 2, 1, 3}};
  // Each row counts from its lowest neighbour up to itself. Row 2 reaches back to 0 and row 3 to
  // 1, three entries each, for a total of 8.
  EXPECT_EQ(ProfileOf(graph, {0, 1, 2, 3}), 1 + 1 + 3 + 3);
  std::vector<int> p = GpsNumbering(graph);
  ASSERT_EQ(p.size(), 4u);
  std::vector<int> sorted = p;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
  // Each row after the first reaches back by one: 1 + 2 + 2 + 2.
  EXPECT_EQ(ProfileOf(graph, p), 7);  // a path numbered along itself
}
