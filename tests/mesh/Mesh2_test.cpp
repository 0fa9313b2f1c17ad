/*
 * Exercises the mesh container itself: integer coordinates, identity strings, reference counts,
 * copying and renumbering. Random points go through SetVertices and InsertVertices to make a real
 * triangulation, and CheckTriangulation confirms that it survives a copy or a renumbering. Meshes
 * share their geometry and background through NbRef, so the order of construction and release
 * matters in the counting test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "MeshChecker.h"
#include "mesh/MeshGeom.h"
#include "mesh/QuadTree.h"

using namespace zent;

namespace {

// The seed is passed in so that a test gets the same points on each run. The mesh must have been
// built with room for n vertices.
void Triangulate(Triangles& th, int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-2, 3);
  std::vector<R2> p(n);
  for (R2& q : p) q = R2(u(g), u(g));
  SetVertices(th, p);
  th.InsertVertices();
}

}  // namespace

TEST(Mesh2, IntegerCoordinates) {
  Triangles th(3);
  SetVertices(th, {{2, 0}, {2, 5}, {2, 10}});  // one x for all
  th.SetInCoor();
  EXPECT_GT(th.coefIcoor, 0);
  EXPECT_DOUBLE_EQ(th.pmin.y, -0.5);
  EXPECT_DOUBLE_EQ(th.pmax.y, 10.5);
  EXPECT_EQ(th.vertices[2].i, I2(0, 8007307));  // (10 + 0.5) · 8388608 / 11 truncated
  EXPECT_EQ(th.vertices[0].i.x, 0);
  // y = 5 is the middle of the box: 5.5 · 8388608 / 11 = 4194304 exactly, so truncation loses
  // nothing here. Elsewhere it could lose up to 11 / 8388608, about 1.3e-6, more than the
  // tolerance below.
  const R2 back = th.toR2(th.vertices[1].i);
  EXPECT_NEAR(back.y, 5, 1e-6);
}

TEST(Mesh2, SetInCoorRejectsClockwiseTriangles) {
  Triangles th(4);
  SetVertices(th, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  th.nbt = 2;
  Triangle* t = th.triangles;
  t[0].v[0] = &th.vertices[0], t[0].v[1] = &th.vertices[1], t[0].v[2] = &th.vertices[2];
  t[1].v[1] = &th.vertices[1], t[1].v[2] = &th.vertices[3];  // a null corner: det -1
  th.SetInCoor("test");
  EXPECT_GT(t[0].det, 0);
  EXPECT_EQ(t[1].det, -1);
  // Exchanging two corners reverses the orientation, so the triangle accepted above now has a
  // negative area.
  std::swap(t[0].v[1], t[0].v[2]);
  testing::internal::CaptureStderr();
  EXPECT_EQ(FatalCode([&] { th.SetInCoor("test"); }), 899);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("+++ Fatal Error test(SetInCoor)  Error :  area of Triangle < 0"),
            std::string::npos);
}

TEST(Mesh2, IdentityCountsBuiltMeshes) {
  Triangles a(3);
  Triangles b(3);
  int na = 0, nb = 0;
  ASSERT_EQ(std::sscanf(a.identity.c_str(), ";%d, Date: ", &na), 1) << a.identity;
  ASSERT_EQ(std::sscanf(b.identity.c_str(), ";%d, Date: ", &nb), 1) << b.identity;
  // The counter is shared by the whole process, so the difference between two meshes built in a
  // row is tested, not a fixed number.
  EXPECT_EQ(nb, na + 1);
  EXPECT_EQ(b.identity.back(), 's');
}

TEST(Mesh2, ReferenceCountsOfGeometryAndBackground) {
  Geometry* g = new Geometry;
  g->name = "g";
  auto* m1 = new Triangles(10, g);
  auto* m2 = new Triangles(10, g);
  EXPECT_EQ(g->NbRef, 2);
  EXPECT_EQ(m1->identity.rfind("G=g;", 0), 0u) << m1->identity;
  Release(m1);
  EXPECT_EQ(g->NbRef, 1);  // the geometry survives
  Triangulate(*m2, 10, 4);
  m2->name = "back";
  m2->NbVertexOnBThVertex = 1;
  m2->VertexOnBThVertex = new VertexOnBThVertexEntry[1];
  m2->VertexOnBThVertex[0] = {&m2->vertices[3], &m2->vertices[3]};
  {
    // A null geometry argument keeps that of m2, which raises g's count to 2. A null background
    // makes the copy its own background, and this self reference is not counted.
    Triangles copy(*m2, nullptr, nullptr, 0);  // its own background, not m2's
    EXPECT_EQ(m2->NbRef, 0);
    EXPECT_EQ(g->NbRef, 2);
    EXPECT_EQ(copy.BTh, &copy);
    EXPECT_EQ(copy.NbRef, 0);
    EXPECT_EQ(copy.NbVertexOnBThVertex, 0);
    EXPECT_EQ(copy.identity.rfind("G=g;", 0), 0u) << copy.identity;
    EXPECT_EQ(copy.quadtree, nullptr);
    EXPECT_EQ(CheckTriangulation(copy, true), std::vector<std::string>());
    for (int k = 0; k < copy.nbt; ++k)
      for (int j = 0; j < 3; ++j) {
        // Adjacency must point into the copy's own array; a pointer left into m2 would dangle once
        // m2 is released.
        EXPECT_TRUE(copy.triangles[k].adj[j] >= copy.triangles && copy.triangles[k].adj[j] < copy.triangles + copy.nbt);
        if (copy.triangles[k].v[j]) {
          EXPECT_EQ(copy.triangles[k].v[j]->r.x, m2->triangles[k].v[j]->r.x);
        }
      }
  }
  EXPECT_EQ(g->NbRef, 1);
  {
    Triangles same(*m2, nullptr, m2, 0);  // the background of m2, which is m2 itself
    EXPECT_EQ(m2->NbRef, 1);
    EXPECT_EQ(same.identity.rfind("B=back, G=g;", 0), 0u) << same.identity;
    EXPECT_EQ(same.NbVertexOnBThVertex, 1);
    EXPECT_EQ(same.VertexOnBThVertex[0].vertex, &same.vertices[3]);
    // The copied entry is split between two meshes: vertex moves to the new mesh, while bthVertex
    // still points into m2, which must therefore outlive it.
    EXPECT_EQ(same.VertexOnBThVertex[0].bthVertex, &m2->vertices[3]);
  }
  EXPECT_EQ(m2->NbRef, 0);
  Release(m2);
  // The count reaches 0 but g is still readable: dropping the last mesh does not free a geometry,
  // so it is released separately.
  EXPECT_EQ(g->NbRef, 0);
  Release(g);
}

TEST(Mesh2, RenumberingKeepsTheTriangulation) {
  Triangles th(200);
  Triangulate(th, 200, 9);
  th.MakeQuadTree();
  std::vector<R2> corners;
  // Outside triangles have a null corner, recorded as 1e9, which no point drawn from -2 to 3 can
  // equal.
  for (int k = 0; k < th.nbt; ++k)
    for (Vertex* v : th.triangles[k].v) corners.push_back(v ? v->r : R2(1e9, 1e9));
  std::vector<int32_t> p(th.nbv);
  std::iota(p.begin(), p.end(), 0);
  std::shuffle(p.begin(), p.end(), std::mt19937(1));
  std::vector<R2> old(th.nbv);
  for (int k = 0; k < th.nbv; ++k) old[k] = th.vertices[k].r;
  th.RenumberVertices(p.data());
  // p maps old to new numbers: the vertex that was k is now at p[k].
  for (int k = 0; k < th.nbv; ++k) EXPECT_EQ(th.vertices[p[k]].r.x, old[k].x);
  for (int k = 0; k < th.nbt; ++k)
    for (int j = 0; j < 3; ++j) {
      const Vertex* v = th.triangles[k].v[j];
      EXPECT_EQ(v ? v->r.x : 1e9, corners[3 * k + j].x);
    }
  th.ReMakeTriangleContainingTheVertex();
  EXPECT_EQ(CheckTriangulation(th, true), std::vector<std::string>());
  EXPECT_EQ(th.quadtree->FindNearestVertex(th.vertices[7].i.x, th.vertices[7].i.y), &th.vertices[7]);

  // One sub-domain of the finite triangles, put first by the renumbering.
  th.NbSubDomains = 1;
  th.subdomains = new SubDomain[1];
  Triangle* prev = nullptr;
  th.NbOutT = 0;
  // Walking backwards makes the highest-numbered finite triangle the head, so the renumbering has
  // to move it to reach the front. The outside triangles are counted on the way.
  for (int k = th.nbt - 1; k >= 0; --k) {
    Triangle& t = th.triangles[k];
    t.link = nullptr;
    if (t.Outside()) {
      ++th.NbOutT;
      continue;
    }
    if (!prev) th.subdomains[0].head = &t;
    else prev->link = &t;
    prev = &t;
  }
  // The chain is circular, so a walk over the sub-domain ends when it comes back to head.
  prev->link = th.subdomains[0].head;
  std::vector<int32_t> table(th.nbt);
  EXPECT_EQ(th.SubDomainOfTriangles(table.data()), th.nbt - th.NbOutT);
  th.RenumberTrianglesBySubDomain();
  EXPECT_EQ(th.nt, th.nbt - th.NbOutT);
  EXPECT_EQ(th.subdomains[0].head, th.triangles);
  // Finite triangles fill 0 to nt - 1 and the outside ones come after, which is why the table
  // below is 0 before nt and -1 from there on.
  for (int k = 0; k < th.nbt; ++k) EXPECT_EQ(th.triangles[k].Outside(), k >= th.nt) << k;
  EXPECT_EQ(CheckTriangulation(th, true), std::vector<std::string>());
  EXPECT_EQ(th.SubDomainOfTriangles(table.data()), th.nt);
  for (int k = 0; k < th.nbt; ++k) EXPECT_EQ(table[k], k < th.nt ? 0 : -1);
}
