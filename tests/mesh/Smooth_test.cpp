/*
 * Checks the smoothing of vertex positions, the quality of quadrilaterals and the printed
 * histogram of edge lengths. The fixtures triangulate a few points, force the border and detect
 * the sub-domain, which sets the links by which inside triangles are recognised. They then anchor
 * the border so that only inner vertices may move. The smoothing tests compare positions, metrics
 * and triangle quality before and after, and run the consistency check without its Delaunay part,
 * since moving vertices need not preserve that property.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MeshChecker.h"
#include "MeshFixtures.h"
#include "mesh/Smooth.h"

using namespace zent;

namespace {

// Shape quality 4√3·area / (sum of squared sides): 1 for an equilateral triangle.
double Quality(const Triangle& t) {
  const R2 a = t.v[0]->r, b = t.v[1]->r, c = t.v[2]->r;
  const double s = ((b - a), (b - a)) + ((c - b), (c - b)) + ((a - c), (a - c));
  // The cross product is twice the area, hence the factor 2√3. With sides of 1 it is √3/2, giving
  // 3/3 = 1. A clockwise triangle gives a negative value.
  return 2 * std::sqrt(3.0) * cross(b - a, c - a) / s;
}

struct QualityRange {
  // No triangle exceeds quality 1, so the minimum can start there. The mean holds the sum until
  // Qualities divides it.
  double min = 1, mean = 0;
};

QualityRange Qualities(const Triangles& th) {
  QualityRange q;
  int n = 0;
  for (int it = 0; it < th.nbt; ++it) {
    const Triangle& t = th.triangles[it];
    // Triangles outside the domain are skipped, among them those with a null corner that Quality
    // could not read. At least one must remain, since the mean is divided by n.
    if (!t.link) continue;
    q.min = std::min(q.min, Quality(t));
    q.mean += Quality(t);
    ++n;
  }
  q.mean /= n;
  return q;
}

// Vertices given by number are anchored on the geometry, so smoothing keeps them.
void Anchor(Triangles& th, const std::vector<int>& fixed) {
  th.NbVerticesOnGeomVertex = int(fixed.size());
  th.VerticesOnGeomVertex = new GeomAnchor[fixed.size()];
  for (size_t k = 0; k < fixed.size(); ++k) {
    // Anchors hold pointers to vertices, so they are set once the mesh is complete.
    th.VerticesOnGeomVertex[k].vertex = th.vertices + fixed[k];
    th.VerticesOnGeomVertex[k].abscissa = -1;
  }
}

// Perturbed k x k grid on [0, k-1]², boundary anchored and forced.
std::unique_ptr<Triangles> PerturbedGrid(int k, double amplitude) {
  std::vector<R2> pts;
  std::vector<int> border;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      // Border points get no displacement and keep whole-number coordinates, which lets a test
      // recognise later that they have not moved.
      const bool interior = i > 0 && j > 0 && i < k - 1 && j < k - 1;
      if (!interior) border.push_back(int(pts.size()));
      const double a = interior ? amplitude : 0;
      // The sines scatter the points irregularly but identically in each run; no coordinate shifts
      // by more than the amplitude.
      pts.emplace_back(i + a * std::sin(12.9898 * i + 78.233 * j), j + a * std::cos(39.3468 * i + 11.135 * j));
    }
  std::vector<std::pair<int, int>> edges;
  // Matches the order in which the points were pushed: for k = 8, point (1, 2) is number 10.
  auto id = [k](int i, int j) { return i * k + j; };
  // Each step adds one edge to each of the four sides, directed counter-clockwise round the
  // square. For k = 8 that makes 7 · 4 = 28 edges.
  for (int s = 0; s + 1 < k; ++s) {
    edges.emplace_back(id(s, 0), id(s + 1, 0));
    edges.emplace_back(id(k - 1, s), id(k - 1, s + 1));
    edges.emplace_back(id(s + 1, k - 1), id(s, k - 1));
    edges.emplace_back(id(0, s + 1), id(0, s));
  }
  auto th = Triangulate(pts, edges);
  // The border has to exist as sides of triangles before the sub-domain inside it can be detected.
  th->ForceBoundary();
  th->DetectSubDomains(1);
  Anchor(*th, border);
  return th;
}

// Regular hexagon of radius 2 around one free vertex (number 6) at p.
std::unique_ptr<Triangles> Hexagon(const R2& p) {
  std::vector<R2> pts;
  // The corners run counter-clockwise from (2, 0). The free vertex comes after them and so gets
  // number 6.
  for (int k = 0; k < 6; ++k) pts.emplace_back(2 * std::cos(k * M_PI / 3), 2 * std::sin(k * M_PI / 3));
  pts.push_back(p);
  std::vector<std::pair<int, int>> edges;
  for (int k = 0; k < 6; ++k) edges.emplace_back(k, (k + 1) % 6);
  auto th = Triangulate(pts, edges);
  th->ForceBoundary();
  th->DetectSubDomains(1);
  Anchor(*th, {0, 1, 2, 3, 4, 5});
  return th;
}

}  // namespace

TEST(Smooth, SmoothingKeepsTrianglesCounterClockwiseAndImprovesQuality) {
  for (double amplitude : {0.2, 0.35, 0.45}) {
    SCOPED_TRACE(amplitude);
    auto th = PerturbedGrid(8, amplitude);
    const QualityRange before = Qualities(*th);
    th->SmoothingVertex(4, 0.5);
    // Orientation, stored determinants and links must all have followed the moved vertices.
    EXPECT_EQ(CheckTriangulation(*th, false), std::vector<std::string>());
    const QualityRange after = Qualities(*th);
    EXPECT_GE(after.min, before.min);
    EXPECT_GT(after.mean, before.mean);
    // Anchored vertices stay where they are.
    for (int i = 0; i < th->NbVerticesOnGeomVertex; ++i) {
      const Vertex& v = *th->VerticesOnGeomVertex[i].vertex;
      // A coordinate that equals its rounded value is still the whole number it was given by the
      // grid.
      EXPECT_EQ(v.r.x, std::round(v.r.x));
      EXPECT_EQ(v.r.y, std::round(v.r.y));
    }
  }
}

TEST(Smooth, VertexMovesOnlyWhenNoTriangleTurnsOver) {
  const R2 start(0.4, 0.1);
  const Metric own(2, 0.3, 1);
  struct Case {
    const char* name;
    double omega;
    bool moves;
  };
  // With a target near the centre, omega 0.5 goes about half the way. Omega 20 would carry the
  // vertex to around (-7.6, -1.9), far outside the hexagon of radius 2, and turn triangles over.
  for (const Case& c : {Case{"toward the centre", 0.5, true}, Case{"overshooting", 20, false}}) {
    SCOPED_TRACE(c.name);
    auto th = Hexagon(start);
    Vertex& p = th->vertices[6];
    // A metric unlike that of the corners makes it visible whether the vertex received a new one
    // or kept its own.
    p.m = own;
    th->ReMakeTriangleContainingTheVertex();
    Triangle* cache = nullptr;
    const double delta = SmoothVertex(p, *th, *th, cache, c.omega);
    // The value is positive even when the move is refused, so it does not tell whether the vertex
    // moved. After a move it equals the squared distance covered.
    EXPECT_GT(delta, 0);
    EXPECT_EQ(CheckTriangulation(*th, false), std::vector<std::string>());
    if (c.moves) {
      EXPECT_LT(std::hypot(p.r.x, p.r.y), std::hypot(start.x, start.y));
      EXPECT_NEAR(delta, std::pow(p.r.x - start.x, 2) + std::pow(p.r.y - start.y, 2), 1e-12);
      EXPECT_NE(p.m.a21, own.a21);
    } else {
      // A refused move must restore the position and the metric exactly, with no rounding left
      // behind.
      EXPECT_EQ(p.r.x, start.x);
      EXPECT_EQ(p.r.y, start.y);
      EXPECT_EQ(p.m.a11, own.a11);
      EXPECT_EQ(p.m.a21, own.a21);
      EXPECT_EQ(p.m.a22, own.a22);
    }
  }
}

TEST(Smooth, FewNeighboursOrZeroOmegaLeaveVerticesInPlace) {
  // Three neighbours: never moved.
  auto tri = Triangulate({{0, 0}, {4, 0}, {0, 4}, {1, 1.2}}, {{0, 1}, {1, 2}, {2, 0}});
  tri->ForceBoundary();
  tri->DetectSubDomains(1);
  // The vertex lies inside a single triangle, so it has just the three corners as neighbours.
  // Omega 1 would otherwise move it, since it is not at their centre.
  tri->SmoothingVertex(3, 1);
  EXPECT_EQ(tri->vertices[3].r.x, 1);
  EXPECT_EQ(tri->vertices[3].r.y, 1.2);

  // omega 0: the position stays but the metric comes again from the background.
  auto th = Hexagon({0.4, 0.1});
  auto background = Hexagon({0.4, 0.1});
  // Differs from the background, whose vertices have the unit metric; finding 1 and 0 afterwards
  // proves that it was read again.
  th->vertices[6].m = Metric(2, 0.3, 1);
  th->BTh = background.release();  // the mesh releases its background
  th->SmoothingVertex(1, 0);
  EXPECT_EQ(th->vertices[6].r.x, 0.4);
  EXPECT_EQ(th->vertices[6].r.y, 0.1);
  EXPECT_NEAR(th->vertices[6].m.a11, 1, 1e-12);
  EXPECT_NEAR(th->vertices[6].m.a21, 0, 1e-12);
}

TEST(Smooth, QuadQualityIsOneForASquareAndNotPositiveWhenNotConvex) {
  struct Case {
    const char* name;
    std::vector<R2> corners;
    double low, high;
  };
  // The last two cases fix only the sign. The dart turns clockwise at (0.5, 0.5), where the cross
  // product of its two sides is -2; the last one is a square listed the wrong way round.
  const std::vector<Case> cases = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1 - 1e-12, 1 + 1e-12},
      {"rhombus 60 degrees", {{0, 0}, {1, 0}, {1.5, std::sqrt(0.75)}, {0.5, std::sqrt(0.75)}}, 0.5 - 1e-12,
       0.5 + 1e-12},
      {"dart", {{0, 0}, {2, 0}, {0.5, 0.5}, {0, 2}}, -2, 0},
      {"clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vertex v[4];
    for (int k = 0; k < 4; ++k) v[k].r = c.corners[k];
    const double q = QuadQuality(v[0], v[1], v[2], v[3]);
    EXPECT_GE(q, c.low);
    EXPECT_LE(q, c.high);
  }
}

TEST(Smooth, HistogramPutsEachEdgeInTheBinOfItsMetricLength) {
  // A right triangle whose three sides all have length f in the metric f²·[[1, .5], [.5, 1]].
  struct Case {
    double f;
    int bin;
  };
  // The first bin ends at 2^(-4/5) ≈ 0.574, the next nine grow by the factor 2^(1/5) up to 2, and
  // the last is open. Length 1 falls on a bound and belongs to the bin above it, number 5.
  for (const Case& c : {Case{1, 5}, Case{0.3, 0}, Case{3, 10}, Case{1.2, 6}, Case{0.6, 1}}) {
    SCOPED_TRACE(c.f);
    auto th = Triangulate({{0, 0}, {1, 0}, {0, 1}}, {{0, 1}, {1, 2}, {2, 0}});
    th->ForceBoundary();
    th->DetectSubDomains(1);
    // Along (1, 0) and (0, 1) the squared length is f². Along (-1, 1) it is f²·(1 - 1 + 1) = f² as
    // well, so the three edges share one bin.
    for (int i = 0; i < 3; ++i) th->vertices[i].m = Metric(c.f * c.f, 0.5 * c.f * c.f, c.f * c.f);
    const std::string out = Captured([&] { th->ShowHistogram(); }).first;
    std::vector<std::string> lines;
    for (size_t b = 0, e; (e = out.find('\n', b)) != std::string::npos; b = e + 1)
      lines.push_back(out.substr(b, e - b));
    // Four heading lines, eleven bins, a closing rule and an empty line.
    ASSERT_EQ(lines.size(), 17u) << out;
    for (int i = 0; i < 11; ++i) {
      const std::string tail = i == c.bin ? "|      100   |   3" : "|        0   |   0";
      // Only the end of the line is compared, so the printed bounds do not matter here; the case f
      // = 1 checks the full text below.
      EXPECT_EQ(lines[4 + i].substr(lines[4 + i].size() - tail.size()), tail) << lines[4 + i];
    }
    if (c.f != 1) continue;
    const std::string expected =
        " -- Histogram of the unit mesh,  nb of edges3\n"
        "\n"
        "        length of edge in   | % of edge  | Nb of edges \n"
        "        ------------------- | ---------- | ----------- \n"
        "            0 ,  0.574349   |        0   |   0\n"
        "      0.574349,  0.659754   |        0   |   0\n"
        "      0.659754,  0.757858   |        0   |   0\n"
        "      0.757858,  0.870551   |        0   |   0\n"
        "      0.870551,         1   |        0   |   0\n"
        "             1,    1.1487   |      100   |   3\n"
        "        1.1487,   1.31951   |        0   |   0\n"
        "       1.31951,   1.51572   |        0   |   0\n"
        "       1.51572,    1.7411   |        0   |   0\n"
        "        1.7411,         2   |        0   |   0\n"
        "             2,   +infty    |        0   |   0\n"
        "        ------------------- | ---------- | ----------- \n"
        "\n";
    EXPECT_EQ(out, expected);
  }
}
