#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <tuple>
#include <vector>

#include "../MeshChecker.h"

using namespace zent;

namespace {

// The finite triangles as sorted corner positions, in order: a triangulation independent of numbering.
std::vector<std::array<std::pair<double, double>, 3>> Shapes(const Triangles& th) {
  std::vector<std::array<std::pair<double, double>, 3>> all;
  for (int32_t i = 0; i < th.nbt; ++i) {
    const Triangle& t = th.triangles[i];
    if (t.Outside()) continue;
    std::array<std::pair<double, double>, 3> s;
    for (int k = 0; k < 3; ++k) s[k] = {t.v[k]->r.x, t.v[k]->r.y};
    std::sort(s.begin(), s.end());
    all.push_back(s);
  }
  std::sort(all.begin(), all.end());
  return all;
}

}  // namespace

// 10^5 random points, and a 316 x 316 grid of co-circular quadruples, whatever their order: the
// triangulation is Delaunay and conforming, and the same one for the points given in another order.
TEST(LargeDelaunay, RandomAndGridPointsInAnyOrder) {
  const std::vector<R2> inputs[] = {RandomPoints(100000, 11), GridPoints(316)};
  for (const std::vector<R2>& pts : inputs) {
    SCOPED_TRACE(pts.size());
    std::vector<R2> shuffled(pts);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    std::vector<std::array<std::pair<double, double>, 3>> first;
    for (const std::vector<R2>* p : {&pts, static_cast<const std::vector<R2>*>(&shuffled)}) {
      Triangles th(int32_t(p->size()));
      SetVertices(th, *p);
      th.InsertVertices();
      EXPECT_EQ(th.nbt, 2 * th.nbv - 2);
      EXPECT_EQ(CheckTriangulation(th, true), std::vector<std::string>());
      const auto shapes = Shapes(th);
      if (first.empty())
        first = shapes;
      else
        EXPECT_TRUE(shapes == first);
    }
  }
}
