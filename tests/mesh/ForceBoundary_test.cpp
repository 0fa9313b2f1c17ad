/*
 * Checks how required edges are imposed on a Delaunay mesh and how the domain is then cut out
 * along them. Triangulate builds the mesh from points and edge pairs, ForceBoundary swaps sides
 * until the edges are present and locked, and DetectSubDomains groups the finite triangles that
 * the locked sides separate. That order matters, since detection relies on the locks. Results are
 * checked by counts, Euler numbers and centroid positions, and failures by their code and message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "MeshChecker.h"
#include "MeshFixtures.h"

using namespace zent;

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Unit square corners 0..3 followed by n random interior points.
std::vector<R2> SquareWithPoints(int n, unsigned seed) {
  // The corners come first so that tests can name the square's sides by the numbers 0 to 3. The
  // margin of 0.05 keeps random points off those sides.
  std::vector<R2> p = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0.05, 0.95);
  for (int i = 0; i < n; ++i) p.emplace_back(u(g), u(g));
  return p;
}

// A negative count means that no triangle has this side; zero means that it is there but not
// locked.
bool HasSide(const Triangles& th, int a, int b) { return LockedSidesBetween(th, a, b) >= 0; }

void ExpectAllEdgesLocked(const Triangles& th) {
  for (int i = 0; i < th.nbe; ++i)
    EXPECT_EQ(LockedSidesBetween(th, th.Number(th.edges[i].v[0]), th.Number(th.edges[i].v[1])), 2) << "edge " << i;
}

}  // namespace

TEST(ForceBoundary, ForcingAnEdgeAcrossATriangulationMakesALockedSide) {
  // The segment between two far vertices crosses many triangles of a random cloud.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<R2> pts = SquareWithPoints(60, seed);
    // Both ends lie outside the random range 0.05 to 0.95 in x, so they cannot coincide with a
    // cloud point.
    pts.emplace_back(0.02, 0.11);
    pts.emplace_back(0.98, 0.83);
    const int a = int(pts.size()) - 2, b = a + 1;
    auto th = Triangulate(pts, {});
    // The side must be missing at first, otherwise no swap would be needed and the test would
    // prove nothing.
    ASSERT_FALSE(HasSide(*th, a, b));
    SideRef e;
    const int swaps = th->ForceOneEdge(th->vertices[a], th->vertices[b], e);
    EXPECT_GT(swaps, 0);
    ASSERT_TRUE(e);
    const Vertex* u = e.EdgeVertex(0);
    const Vertex* w = e.EdgeVertex(1);
    // The returned side may be seen from either of its two triangles, so both directions are
    // accepted.
    EXPECT_TRUE((u == th->vertices + a && w == th->vertices + b) || (u == th->vertices + b && w == th->vertices + a));
    EXPECT_EQ(LockedSidesBetween(*th, a, b), 2);
    EXPECT_EQ(CheckTriangulation(*th, false), std::vector<std::string>());
    // Forcing it again finds the side in place.
    EXPECT_EQ(th->ForceOneEdge(th->vertices[a], th->vertices[b], e), 0);
  }
}

TEST(ForceBoundary, ForcedBoundaryAndInteriorEdgeGiveTwoLockedSubDomains) {
  // The diagonal 0-2 is required; the interior points make the Delaunay mesh cross it.
  const std::vector<R2> pts = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.55, 0.4}, {0.4, 0.58}, {0.3, 0.22}, {0.7, 0.81}};
  const Pairs edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}};
  // Both halves touch the outside, so the two detection modes must find the same two sub-domains
  // and differ only in the references checked below.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    auto th = Triangulate(pts, edges);
    ASSERT_FALSE(HasSide(*th, 0, 2));
    th->ForceBoundary();
    ExpectAllEdgesLocked(*th);
    EXPECT_EQ(CheckTriangulation(*th, false), std::vector<std::string>());
    th->DetectSubDomains(mode);
    EXPECT_EQ(th->NbSubDomains, 2);
    EXPECT_EQ(th->NbOutT, 4);  // one outside triangle per hull side
    // With 8 vertices there are 2 * 8 - 2 = 14 triangles: 4 outside and 10 inside, none left out
    // as a hole.
    EXPECT_EQ(InsideTriangles(*th) + th->NbOutT, th->nbt);
    EXPECT_EQ(EulerOfDomain(*th), 1);
    // The two rings lie on either side of the diagonal and cover every finite triangle.
    int inRings = 0;
    for (int s = 0; s < th->NbSubDomains; ++s) {
      const Triangle* head = th->subdomains[s].head;
      ASSERT_NE(head, nullptr);
      const Triangle* t = head;
      // The sign of this cross product tells on which side of the diagonal the head's centroid
      // lies. A positive product with another centroid's value means the same side.
      const double side0 = cross(th->vertices[2].r - th->vertices[0].r,
                                 (t->v[0]->r + t->v[1]->r + t->v[2]->r) / 3 - th->vertices[0].r);
      // The links form a ring that comes back to the head, so the body runs before the test; a
      // ring that did not close would loop forever.
      do {
        const R2 c = (t->v[0]->r + t->v[1]->r + t->v[2]->r) / 3;
        EXPECT_GT(side0 * cross(th->vertices[2].r - th->vertices[0].r, c - th->vertices[0].r), 0);
        ++inRings;
        t = t->link;
      } while (t != head);
      // Mode 0 numbers the sub-domains from 1, while mode 1 leaves -1.
      EXPECT_EQ(th->subdomains[s].ref, mode == 0 ? s + 1 : -1);
    }
    // Together with the side test, this count shows that the rings leave no finite triangle out.
    EXPECT_EQ(inRings, th->nbt - th->NbOutT);
  }
}

TEST(ForceBoundary, OutsideModeRemovesTheHoleOfAnAnnulus) {
  // Outer square 0..3, inner square 4..7 (a hole), points between them.
  const std::vector<R2> pts = {{0, 0},     {3, 0},     {3, 3},     {0, 3},     {1, 1},     {2, 1},   {2, 2},
                               {1, 2},     {0.5, 0.4}, {2.6, 0.5}, {2.5, 2.6}, {0.4, 2.5}, {1.5, 0.45}, {1.55, 2.5},
                               {0.45, 1.5}, {2.5, 1.45}, {1.5, 1.1}};
  // The inner square is listed clockwise, opposite to the outer one. The last point, (1.5, 1.1),
  // lies inside it, so the hole also has a vertex of its own to drop.
  const Pairs edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 7}, {7, 6}, {6, 5}, {5, 4}};
  auto th = Triangulate(pts, edges);
  th->ForceBoundary();
  ExpectAllEdgesLocked(*th);
  th->DetectSubDomains(1);
  EXPECT_EQ(th->NbSubDomains, 1);
  // A ring-shaped domain has Euler number 0: here 16 vertices, 40 sides and 24 triangles, the
  // hole's vertex not counted.
  EXPECT_EQ(EulerOfDomain(*th), 0);
  EXPECT_EQ(CheckTriangulation(*th, false), std::vector<std::string>());
  // No triangle inside the inner square belongs to the domain.
  for (int it = 0; it < th->nbt; ++it) {
    const Triangle& t = th->triangles[it];
    if (t.Outside()) continue;
    const R2 c = (t.v[0]->r + t.v[1]->r + t.v[2]->r) / 3;
    // Locked inner sides keep a triangle from straddling the square, so its centroid decides for
    // the whole triangle. A removed triangle has a null link.
    const bool inHole = c.x > 1 && c.x < 2 && c.y > 1 && c.y < 2;
    EXPECT_EQ(t.link == nullptr, inHole) << "triangle " << it;
  }
  // Without alternation the hole is a sub-domain of its own.
  th->DetectSubDomains(0);
  // Detection runs again on the same forced mesh and must replace the earlier result, links
  // included.
  EXPECT_EQ(th->NbSubDomains, 2);
  EXPECT_EQ(EulerOfDomain(*th), 1);
}

// Two ways to make forcing fail and two to make detection fail. Crossing diagonals cannot both be
// sides, and neither can 0-2 when a vertex sits on it at (0.5, 0.5). With side 3-0 missing, the
// outside reaches every triangle through the gap in both modes.
TEST(ForceBoundary, BadBoundariesRaiseTheirCodesAfterTheirMessages) {
  struct Case {
    const char* name;
    std::vector<R2> pts;
    Pairs edges;
    int mode;  // sub-domain detection mode, -1 when forcing fails first
    int code;
    const char* message;
  };
  const std::vector<R2> pts = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.3, 0.6}, {0.62, 0.35}};
  std::vector<R2> centred = SquareWithPoints(30, 7);
  centred.emplace_back(0.5, 0.5);
  const std::vector<Case> cases = {
      {"crossing diagonals", pts, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}}, -1, 10,
       " there is 1 lost edges \n The boundary is crossing may be!\n"},
      {"vertex on a required edge", centred, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}}, -1, 10,
       " there is 1 lost edges \n The boundary is crossing may be!\n"},
      {"gap, internal mode", pts, {{0, 1}, {1, 2}, {2, 3}}, 0, 888,
       "Error: The boundary is not close => All triangles are outside \n"},
      {"gap, external mode", pts, {{0, 1}, {1, 2}, {2, 3}}, 1, 888,
       "Error: The boundary is not close => All triangles are outside \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto th = Triangulate(c.pts, c.edges);
    int code = -1;
    const auto [out, err] = Captured([&] {
      // FatalCode runs inside Captured so that the text printed before the failure is still
      // collected. When forcing fails, detection is not reached, so the mode of -1 is never used.
      code = FatalCode([&] {
        th->ForceBoundary();
        th->DetectSubDomains(c.mode);
      });
    });
    EXPECT_EQ(code, c.code);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST(ForceBoundary, FlatTriangleBeforeForcingRaisesElevenWithItsNumber) {
  auto th = Triangulate({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.4, 0.5}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  int flat = -1;
  for (int it = 0; it < th->nbt && flat < 0; ++it)
    if (!th->triangles[it].Outside()) flat = it;
  // Only the stored determinant is changed, not the vertices: the check must read this field and
  // report the triangle's number before any swapping.
  th->triangles[flat].det = 0;
  int code = -1;
  const auto [out, err] = Captured([&] { code = FatalCode([&] { th->ForceBoundary(); }); });
  EXPECT_EQ(code, 11);
  EXPECT_NE(err.find(" det T" + std::to_string(flat) + " = 0\n"), std::string::npos) << err;
  EXPECT_NE(err.find(" there is  1 0 triangles "), std::string::npos) << err;
}

TEST(ForceBoundary, TracesFollowTheVerbosity) {
  const std::vector<R2> pts = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.55, 0.4}, {0.4, 0.58}};
  const Pairs edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}};
  const int saved = verbosity;
  for (int level : {0, 4}) {
    auto th = Triangulate(pts, edges);
    // Raised only after triangulating and restored right after the capture, so the output holds
    // just the traces of forcing and detection.
    verbosity = level;
    const auto [out, err] = Captured([&] {
      th->ForceBoundary();
      th->DetectSubDomains(1);
    });
    verbosity = saved;
    if (level == 0) {
      EXPECT_EQ(out, "");
      continue;
    }
    EXPECT_NE(out.find(" -- ForceBoundary  nb of edge 5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("     Nb of inforced edge = "), std::string::npos) << out;
    EXPECT_NE(out.find(" -- Find all external sub-domain \n"), std::string::npos) << out;
    // The diagonal splits the square into 2 sub-domains, and its 4 hull sides give 4 outside
    // triangles.
    EXPECT_NE(out.find(" Nb of Sub borned Domain  = 2 NbOutTriangles = 4\n"), std::string::npos) << out;
  }
}

TEST(ForceBoundary, PolygonalCircleInARandomCloudIsForcedAndCutOut) {
  // A fine circle whose sides the random cloud around it keeps crossing.
  constexpr int kSides = 48;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<R2> pts;
    Pairs edges;
    for (int k = 0; k < kSides; ++k) {
      pts.emplace_back(0.8 * std::cos(2 * M_PI * k / kSides), 0.8 * std::sin(2 * M_PI * k / kSides));
      // The modulo closes the polygon: side 47 joins vertex 47 to vertex 0. Cloud points are
      // numbered from 48 on.
      edges.emplace_back(k, (k + 1) % kSides);
    }
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    // The cloud fills the square from -1 to 1, so points fall on both sides of the circle. Unlike
    // in the other tests, the required boundary is not the hull, and finite triangles beyond it
    // have to be removed.
    for (int i = 0; i < 300; ++i) pts.emplace_back(u(g), u(g));
    auto th = Triangulate(pts, edges);
    th->ForceBoundary();
    ExpectAllEdgesLocked(*th);
    EXPECT_EQ(CheckTriangulation(*th, false), std::vector<std::string>());
    th->DetectSubDomains(1);
    EXPECT_EQ(th->NbSubDomains, 1);
    EXPECT_EQ(EulerOfDomain(*th), 1);
    for (int it = 0; it < th->nbt; ++it) {
      const Triangle& t = th->triangles[it];
      if (t.Outside()) continue;
      const R2 c = (t.v[0]->r + t.v[1]->r + t.v[2]->r) / 3;
      bool inPolygon = true;
      // The polygon is convex and counter-clockwise, so a centroid is inside exactly when it lies
      // to the left of all 48 sides.
      for (int k = 0; k < kSides; ++k) inPolygon = inPolygon && cross(pts[(k + 1) % kSides] - pts[k], c - pts[k]) > 0;
      EXPECT_EQ(t.link != nullptr, inPolygon) << "triangle " << it;
    }
  }
}
