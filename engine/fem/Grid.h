#pragma once
#include <array>
#include <span>
#include <vector>

#include "core/vect.h"
#include "fem/VertexGraph.h"

namespace zent {
class Triangles;
class Geometry;
}  // namespace zent

struct GridTriangle;
struct GridEdge;

struct GridVertex {
  double x = 0, y = 0;
  int where = 0;  // first of its labels (see Grid::labelsOf), 0 for none
};

struct GridTriangle {
  GridVertex* v[3] = {nullptr, nullptr, nullptr};  // counter-clockwise
  GridEdge* e[3] = {nullptr, nullptr, nullptr};    // e[i] is the side opposite v[i]
  int where = 0;                                    // region
  double area = 0;                                   // signed
};

struct GridEdge {
  GridVertex* in = nullptr;
  GridVertex* out = nullptr;
  GridTriangle* left = nullptr;   // runs from in to out in its corner order
  GridTriangle* right = nullptr;  // runs from out to in
  int where = 0;  // label; a labelled edge between two triangles is an interior border
  double length = 0;
  // On the boundary: one triangle only, or labelled.
  bool boundary() const { return !left || !right || where != 0; }
  // The triangle the edge is seen from along the boundary: the one it runs from in to out in, if any.
  GridTriangle* owner() const { return left ? left : right; }
};

struct GridNormal {
  double x = 0, y = 0;
};

// The triangulation the finite-element functions live on. Shared by count: NbRef holders besides
// the first; a holder that is done with it calls release(). Holds one counted reference on Th and on
// Gh, the generator mesh it was converted from and its geometry.
class Grid {
public:
  int NbRef = 0;
  int nt = 0;
  int nv = 0;
  int ne = 0;
  int bandwidth = 0;
  A<GridVertex> v;
  A<GridTriangle> t;
  A<GridEdge> e;
  A<GridNormal> normal;
  // Per triangle: its count, then the codes 3k+i of the points of oldgrid's triangle k near side i
  // that fall in it.
  A<A<int>> oldpoints;
  const Grid* oldgrid = nullptr;  // not owned
  zent::Triangles* Th = nullptr;
  zent::Geometry* Gh = nullptr;
  // The source gave labels on vertices only (its edge labels were derived from them): the vertices
  // keep their own label instead of taking those of their edges.
  bool vertexLabels = false;

  Grid();
  // Same vertices, triangles and edges, without derived data; Th and Gh stay null until the caller
  // installs the new generator mesh.
  Grid(const Grid& o);
  Grid& operator=(const Grid&) = delete;
  ~Grid();

  // Stable number printed where an address would identify the grid.
  int identity() const { return serial_; }

  int number(const GridVertex* p) const { return int(p - v.cc); }
  int number(const GridTriangle* p) const { return int(p - t.cc); }
  int number(const GridEdge* p) const { return int(p - e.cc); }

  // The distinct labels of vertex i, set by prepare: those of its labelled edges, or its own label
  // when it has none (or the grid has vertexLabels).
  std::span<const int> labelsOf(int i) const {
    if (i < 0 || std::size_t(i) + 1 >= vertexLabelStart_.size()) return {};
    return {vertexLabel_.data() + vertexLabelStart_[i], vertexLabel_.data() + vertexLabelStart_[i + 1]};
  }
  // The corners at vertex i, set by prepare: codes 3k + c of corner c of triangle k, increasing.
  std::span<const int> cornersAt(int i) const {
    if (i < 0 || std::size_t(i) + 1 >= corners_.start.size()) return {};
    return corners_.of(i);
  }
  // The vertices joined to each vertex by a side, each once in order of discovery: its triangles by
  // increasing number, in each the corner after it, then the one before it.
  VertexGraph neighbours() const;
  bool hasLabel(int i, int label) const {
    for (int l : labelsOf(i))
      if (l == label) return true;
    return false;
  }

  // Profile-reducing permutation of the vertices, applied to Th as well. 0 when the graph was
  // processed (whether or not the permutation was kept), 1 when it was given up.
  int renumber();
  // Derives corners, edges (rebuilt unless edgesGiven), areas, lengths and normals.
  void prepare(int edgesGiven);

  void release();
  void destroy();

  void mapOldGrid(const Grid& other);

  // Backward characteristics through the triangles, velocity given by its vertex values U, V
  // (Characteristics.cpp). backTriangle: the first support triangle of vertex that a point leaving it
  // against the velocity enters, with the vertex's corner in it (when none is, the last candidate).
  enum class BackStart { found = 0, vertexMissing = 1, noneFound = 2 };
  BackStart backTriangle(const A<double>& U, const A<double>& V, int vertex, int& triangle, int& corner) const;
  // How a walk ends: inside a triangle, stuck with no exit side, time not all used at a crossing or
  // the step limit, neighbours that do not share the side, at the domain's boundary, no velocity.
  enum class WalkEnd { inside = 0, stuck = 1, timeUsed = 2, inconsistent = 3, leavesDomain = -1, noVelocity = -2 };
  // Moves (triangle, lambda) backwards for dt, left in dt the time not used.
  WalkEnd walkCharacteristic(const A<double>& U, const A<double>& V, double lambda[3], double& dt,
                             int& triangle) const;
  // The foot of the characteristic through vertex over dt; false when the vertex has no velocity or
  // no triangle to go back into, and stays its own foot.
  bool vertexFoot(const A<double>& U, const A<double>& V, double dt, int vertex, int& triangle,
                  double lambda[3]) const;

  void dump(const char* fileName) const;
  void saveMsh(const char* fileName) const;

private:
  void freeAll();
  void dropMeshes();
  void labelVertices();
  void linkCorners();
  // Steps of walkCharacteristic. At a vertex, the point restarts in its back triangle, having come
  // in by no side (false: the vertex is missing from a support triangle).
  bool leaveVertex(const A<double>& U, const A<double>& V, double lambda[3], int& triangle, int& entry) const;
  // The rates of the barycentric coordinates going backwards at lambda; false where the velocity is zero.
  bool backwardRates(const A<double>& U, const A<double>& V, const double lambda[3], int triangle,
                     double dl[3]) const;

  VertexGraph corners_;
  std::vector<int> vertexLabelStart_;
  std::vector<int> vertexLabel_;

  int serial_;
  int oldgridSerial_ = 0;  // identity of oldgrid when the map was made: the address may be reused
};
