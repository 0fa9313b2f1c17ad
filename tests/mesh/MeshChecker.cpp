/*
 * Gives the mesh tests a consistency check and point sets to run it on. The check walks the
 * triangles, then the vertices, and collects messages instead of stopping, so an empty result
 * means that nothing was found. Its predicates use the integer positions i, while SetVertices
 * fills the real positions r, so the triangulation has to be built between the two calls.
 */
#include "MeshChecker.h"

#include <random>
#include <sstream>

using namespace zent;

namespace {

// > 0 when d is strictly inside the circle through a, b, c (counter-clockwise).
int InCircle(const I2& a, const I2& b, const I2& c, const I2& d) {
  using I = __int128;
  // The determinant is of degree four in these differences, so 64 bits would overflow once they
  // reach about 2^16; 128 bits keep the sign exact. For a=(0,0), b=(1,0), c=(0,1), d=(1,1) it is 1
  // + 1 - 2 = 0: on the circle, not inside.
  const I adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x, cdy = c.y - d.y;
  const I al = adx * adx + ady * ady, bl = bdx * bdx + bdy * bdy, cl = cdx * cdx + cdy * cdy;
  const I r = adx * (bdy * cl - bl * cdy) - ady * (bdx * cl - bl * cdx) + al * (bdx * cdy - bdy * cdx);
  return r > 0 ? 1 : r < 0 ? -1 : 0;
}

}  // namespace

std::vector<std::string> CheckTriangulation(const Triangles& th, bool delaunay) {
  std::vector<std::string> faults;
  auto fault = [&](int it, const char* what) {
    // Messages after the twentieth are dropped, so the size of the list is not a fault count.
    if (faults.size() < 20) {
      std::ostringstream s;
      s << "triangle " << it << ": " << what;
      faults.push_back(s.str());
    }
  };
  for (int it = 0; it < th.nbt; ++it) {
    const Triangle& t = th.triangles[it];
    const int nulls = !t.v[0] + !t.v[1] + !t.v[2];
    if (nulls > 1) fault(it, "more than one null corner");
    if (nulls == 1 && t.det != -1) fault(it, "outside triangle without det -1");
    if (nulls == 0) {
      const Icoor2 d = det(t.v[0]->i, t.v[1]->i, t.v[2]->i);
      if (d <= 0) fault(it, "not counter-clockwise");
      if (double(d) != t.det) fault(it, "stale det");
    }
    for (int k = 0; k < 3; ++k) {
      const Triangle* u = t.adj[k];
      // This comes before u is dereferenced; the other tests of the side need a valid neighbour.
      if (!u || u < th.triangles || u >= th.triangles + th.nbt) {
        fault(it, "neighbour outside the triangle array");
        continue;
      }
      const int b = t.AdjSide(k);
      if (u->adj[b] != &t || u->AdjSide(b) != k) fault(it, "adjacency not symmetric");
      if ((u->side[b] & SideFlags) != (t.side[k] & SideFlags))
        fault(it, "side flags differ on the two sides");
      // Neighbours of the same orientation run along their shared side in opposite directions, so
      // the first end of one is the second end of the other.
      if (t.v[VerticesOfTriangularEdge[k][0]] != u->v[VerticesOfTriangularEdge[b][1]] ||
          t.v[VerticesOfTriangularEdge[k][1]] != u->v[VerticesOfTriangularEdge[b][0]])
        fault(it, "shared side with other vertices");
      // Strictly inside only: co-circular points pass, since either diagonal of a grid square is
      // acceptable. Null corners are ruled out first because InCircle reads all four points.
      if (delaunay && nulls == 0 && !u->Outside() && InCircle(t.v[0]->i, t.v[1]->i, t.v[2]->i, u->v[b]->i) > 0)
        fault(it, "neighbour vertex inside the circumcircle");
    }
  }
  for (int iv = 0; iv < th.nbv; ++iv) {
    const Vertex& v = th.vertices[iv];
    // Vertices are reported as negative numbers: vertex 3 appears as triangle -4.
    if (v.hasTriangle() && v.t->v[v.tIndex] != &v) fault(-1 - iv, "vertex link misses its vertex");
  }
  return faults;
}

void SetVertices(Triangles& th, const std::vector<R2>& pts) {
  th.nbv = int(pts.size());
  for (int k = 0; k < th.nbv; ++k) th.vertices[k].r = pts[k];
}

std::vector<R2> RandomPoints(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<R2> p(n);
  for (R2& q : p) q = R2(u(g), u(g));
  return p;
}

std::vector<R2> GridPoints(int k) {
  std::vector<R2> p;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) p.emplace_back(i, j);
  return p;
}
