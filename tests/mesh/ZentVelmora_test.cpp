/*
 * Converts small kernel-built meshes to a Grid and compares the two, vertex by vertex, edge by
 * edge and triangle by triangle. Converted runs the conversion and keeps the source mesh, the grid
 * and the printed text together, so that a test can check any of them against the others. Expected
 * counts follow from Euler's relation, nv + nt - ne = 1 for a square without a hole.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../fem/GridFixtures.h"
#include "fem/GridFromMesh.h"
#include "core/verbosity.h"

using namespace zent;

namespace {

// Label of a side of the square [0,k]^2: 1 bottom, 2 right, 3 top, 4 left.
SideLabel SquareSides(double k) {
  return [k](const R2& a, const R2& b) {
    // Both ends are tested because a corner lies on two sides: with k = 3, (3,0)-(3,1) fails here
    // on b.y and gets 2.
    if (a.y == 0 && b.y == 0) return 1;
    if (a.x == k && b.x == k) return 2;
    if (a.y == k && b.y == k) return 3;
    return 4;
  };
}

struct Converted {
  Triangles* th;
  std::unique_ptr<Grid> g;
  std::string out;
  Converted(Triangles* mesh, int level) : th(mesh) {
    const int saved = verbosity;
    // Set before the conversion, whose text depends on it: level 2 adds the count line, level 0
    // leaves only the th2t one.
    verbosity = level;
    testing::internal::CaptureStdout();
    g = std::make_unique<Grid>();
    ConvertToGrid(*g, *th);
    out = testing::internal::GetCapturedStdout();
    verbosity = saved;
    ++th->Gh->NbRef;
  }
};

}  // namespace

TEST(ZentVelmora, TwoTriangleSquareAndItsTraces) {
  Converted c(KernelMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, SquareSides(1)), 2);
  EXPECT_EQ(c.g->nv, 4);
  EXPECT_EQ(c.g->nt, 2);
  // Four sides and one diagonal, so 4 + 2 - 5 = 1.
  EXPECT_EQ(c.g->ne, 5);
  EXPECT_EQ(c.out, "\t\t ne = 5 nv + nt - ne = 1 == Nb of hole \n th2t 0 0\n");
  EXPECT_EQ(c.g->Th, c.th);
  EXPECT_EQ(c.g->Gh, c.th->Gh);
  Converted quiet(KernelMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 0);
  EXPECT_EQ(quiet.out, " th2t 0 0\n");
}

TEST(ZentVelmora, LatticeKeepsTrianglesEdgeLabelsAndOrientation) {
  Converted c(KernelMesh(LatticePoints(4), SquareSides(3)), 0);
  const Grid& g = *c.g;
  const Triangles& th = *c.th;
  ASSERT_EQ(g.nt, 18);
  ASSERT_EQ(th.nt, 18);
  EXPECT_EQ(g.nv + g.nt - g.ne, 1);
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    EXPECT_EQ(t.where, 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(g.number(t.v[i]), th.Number(th.triangles[k].v[i]));
      const GridEdge& e = *t.e[i];
      const GridVertex* a = t.v[(i + 1) % 3];
      const GridVertex* b = t.v[(i + 2) % 3];
      // A mesh Edge keeps its direction; other sides run from the smaller vertex number.
      const Edge* given = nullptr;
      for (int m = 0; m < th.nbe; ++m)
        if (std::minmax(th.Number(th.edges[m].v[0]), th.Number(th.edges[m].v[1])) ==
            std::minmax(g.number(e.in), g.number(e.out)))
          given = &th.edges[m];
      EXPECT_EQ(g.number(e.in), given ? th.Number(given->v[0]) : std::min(g.number(e.in), g.number(e.out)));
      // Edge i faces corner i. Run from a to b, in corner order, it has this triangle on its left;
      // run the other way, on its right.
      EXPECT_TRUE((e.in == a && e.out == b && e.left == &t) || (e.in == b && e.out == a && e.right == &t));
    }
  }
  int labelled = 0;
  for (int l = 0; l < g.ne; ++l) {
    const GridEdge& e = g.e[l];
    const bool boundary = !(e.left && e.right);
    if (boundary) {
      ++labelled;
      EXPECT_EQ(e.where, SquareSides(3)(R2(e.in->x, e.in->y), R2(e.out->x, e.out->y))) << l;
    } else {
      EXPECT_EQ(e.where, 0) << l;
    }
  }
  // Three segments on each of the four sides.
  EXPECT_EQ(labelled, 12);
  for (int i = 0; i < g.nv; ++i) {
    EXPECT_EQ(g.v[i].x, float(th.vertices[i].r.x));
    EXPECT_EQ(g.v[i].where, th.vertices[i].ref);
    EXPECT_EQ(th.vertices[i].t->v[th.vertices[i].tIndex], th.vertices + i);
  }
  c.g->prepare(1);
  ExpectPrepared(*c.g);
}

TEST(ZentVelmora, AHoleLeavesItsTrianglesOutAndOneLessInTheEulerCount) {
  // The middle cell of the 4x4 lattice is out of the domain.
  auto keep = [](const R2& p) { return !(p.x > 1 && p.x < 2 && p.y > 1 && p.y < 2); };
  Converted c(KernelMesh(LatticePoints(4), SquareSides(3), keep), 0);
  EXPECT_EQ(c.g->nt, 16);
  // Removing the cell takes two triangles and its diagonal: 16 + 16 - 32 = 0.
  EXPECT_EQ(c.g->nv + c.g->nt - c.g->ne, 0);
  // The grid's count bounds a loop over the mesh, so the kept triangles must fill the first 16
  // places.
  for (int k = 0; k < c.g->nt; ++k) EXPECT_NE(c.th->triangles[k].link, nullptr) << k;
}
