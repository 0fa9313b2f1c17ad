#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "core/RandomSource.h"
#include "mesh/ListofIntersectionTriangles.h"
#include "mesh/Metric.h"
#include "mesh/R2.h"
#include "core/verbosity.h"

namespace zent {

struct Triangle;
struct GeomAnchor;
struct GeomVertex;
struct GeomEdge;
class Geometry;
class QuadTree;
class Triangles;

// Mesh being worked on by a long operation, used to print vertex numbers in diagnostics. This and the
// other values of the generator below are the running session's (mesh/GeneratorContext.h).
extern thread_local const Triangles* currentMesh;

// The most vertices one mesh may have; a host with less memory, or a fuzzer that keeps each input
// fast, lowers it. A generated mesh needing more is an execution error; a larger explicit capacity
// (copies, files) is refused with ErrorMemory.
extern thread_local int32_t maxVertices;

// Local numbering of a triangle: side k is opposite vertex k and runs from (k+1)%3 to (k+2)%3.
inline constexpr int VerticesOfTriangularEdge[3][2] = {{1, 2}, {2, 0}, {0, 1}};
inline constexpr int NextEdge[3] = {1, 2, 0};
inline constexpr int PreviousEdge[3] = {2, 0, 1};
inline constexpr int EdgesVertexTriangle[3][2] = {{1, 2}, {2, 0}, {0, 1}};

// Side word flags (bits 0-1 hold the side index in the neighbour).
inline constexpr int16_t LockedSide = 4;
inline constexpr int16_t NoSwapMark = 8;
inline constexpr int16_t HiddenSide = 16;
inline constexpr int16_t SideFlags = LockedSide | NoSwapMark | HiddenSide;

// A record is one cache line: a walk or a swap test that reads a vertex reads one line, not two.
struct alignas(64) Vertex {
  I2 i;
  R2 r;
  Metric m;
  int32_t ref = 0;
  int16_t tIndex = 0;  // corner of this vertex in t; 8 when the slot holds `on`
  union {  // meaning set by the phase: see tIndex
    Triangle* t = nullptr;
    GeomAnchor* on;
    Vertex* to;
  };
  bool hasTriangle() const { return t && tIndex >= 0 && tIndex < 3; }
};
static_assert(sizeof(Vertex) == 64);

struct Triangle {
  Vertex* v[3] = {nullptr, nullptr, nullptr};
  Triangle* adj[3] = {nullptr, nullptr, nullptr};
  int16_t side[3] = {0, 0, 0};
  double det = 0;
  union {
    Triangle* link = nullptr;  // next triangle of the same sub-domain
    int32_t label;             // while a mesh is read or built from arrays
  };

  int AdjSide(int k) const { return side[k] & 3; }
  bool Locked(int k) const { return side[k] & LockedSide; }
  bool Outside() const { return !(v[0] && v[1] && v[2]); }
  // Index of the null corner, -1 for a finite triangle.
  int NullCorner() const { return !v[0] ? 0 : !v[1] ? 1 : !v[2] ? 2 : -1; }
  int CornerOf(const Vertex* s) const { return v[0] == s ? 0 : v[1] == s ? 1 : v[2] == s ? 2 : -1; }
  // Symmetric adjacency of side a with side b of u; both side words get `flags`.
  void Glue(int a, Triangle* u, int b, int16_t flags = 0) {
    adj[a] = u;
    side[a] = int16_t(b | flags);
    u->adj[b] = this;
    u->side[b] = int16_t(a | flags);
  }
  // Sets or clears a flag on side a and on the same side of the neighbour.
  void SetFlag(int a, int16_t flag, bool on) {
    side[a] = int16_t(on ? side[a] | flag : side[a] & ~flag);
    if (Triangle* u = adj[a]) {
      int16_t& w = u->side[AdjSide(a)];
      w = int16_t(on ? w | flag : w & ~flag);
    }
  }
  // Every corner's vertex points back to this triangle.
  void LinkCorners() {
    for (int k = 0; k < 3; ++k)
      if (v[k]) {
        v[k]->t = this;
        v[k]->tIndex = int16_t(k);
      }
  }
};

// One side as seen from one triangle.
struct SideRef {
  Triangle* t = nullptr;
  int a = 0;
  SideRef() = default;
  SideRef(Triangle* tt, int aa) : t(tt), a(aa) {}
  Vertex* EdgeVertex(int i) const { return t->v[VerticesOfTriangularEdge[a][i]]; }
  SideRef Opposite() const { return {t->adj[a], t->AdjSide(a)}; }
  explicit operator bool() const { return t != nullptr; }
};

struct Edge {
  Vertex* v[2] = {nullptr, nullptr};
  int32_t ref = 0;
  GeomEdge* on = nullptr;
  Edge* adj[2] = {nullptr, nullptr};
};

struct SubDomain {
  Triangle* head = nullptr;
  int32_t ref = 0;
  int32_t sens = 1;
  Edge* edge = nullptr;
};

// A mesh vertex lying on the geometry: on a geometric vertex (abscissa < 0) or on a geometric edge
// at curve parameter abscissa.
struct GeomAnchor {
  double abscissa = 0;
  Vertex* vertex = nullptr;
  union {
    GeomVertex* onGeomVertex = nullptr;
    GeomEdge* onGeomEdge;
  };
  bool OnGeomVertex() const { return abscissa < 0; }
};

struct VertexOnBThVertexEntry {
  Vertex* vertex = nullptr;
  Vertex* bthVertex = nullptr;
};

struct VertexOnBThEdgeEntry {
  Vertex* vertex = nullptr;
  Edge* bthEdge = nullptr;
  double abscissa = 0;
};

class Triangles {
public:
  // Empty mesh of capacity nbvx, its own background, on g (whose NbRef is taken) or, without g, on a
  // new empty geometry of its own.
  explicit Triangles(int32_t nbvx, Geometry* g = nullptr, const char* name = nullptr);
  // Copy of tho on geometry gh2 (tho's when null) and background b (the copy itself when null).
  Triangles(const Triangles& tho, Geometry* gh2, Triangles* b, int32_t nbvxx = 0);
  // Mesh of nv vertices (all x, then all y, then all labels) and nt triangles (first, second and third
  // 1-based vertex numbers, then labels), completed into a full triangulation on a geometry of its own.
  Triangles(int32_t nv, const double* xyl, int32_t nt, const int32_t* tri);
  Triangles(const Triangles&) = delete;
  Triangles& operator=(const Triangles&) = delete;
  // Mesh of g with edges of unit metric length; nbvx > 0 is the user's limit on its vertices, with 0
  // only maxVertices bounds it.
  static std::unique_ptr<Triangles> Generate(Geometry& g, int32_t nbvx = 0);
  ~Triangles();

  int32_t onDisk = 0;
  Geometry* Gh = nullptr;
  Triangles* BTh = nullptr;
  int32_t NbRef = 0;
  int32_t nbvx = 0, nbtx = 0;  // capacities of vertices (and ordre) and triangles
  int32_t userLimit = 0;       // the user's nbvx while generating, 0 when none was given
  int32_t nt = 0;
  int32_t nbv = 0, nbt = 0;
  int32_t nbInitVertices = 0;
  int32_t nbe = 0;
  int32_t NbOfQuad = 0;
  int32_t NbSubDomains = 0;
  int32_t NbOutT = 0;
  std::string name;
  std::string identity;
  Vertex* vertices = nullptr;
  int32_t NbVerticesOnGeomVertex = 0;
  GeomAnchor* VerticesOnGeomVertex = nullptr;
  int32_t NbVerticesOnGeomEdge = 0;
  GeomAnchor* VerticesOnGeomEdge = nullptr;
  int32_t NbVertexOnBThVertex = 0;
  VertexOnBThVertexEntry* VertexOnBThVertex = nullptr;
  int32_t NbVertexOnBThEdge = 0;
  VertexOnBThEdgeEntry* VertexOnBThEdge = nullptr;
  R2 pmin, pmax;
  double coefIcoor = 0;
  Triangle* triangles = nullptr;
  Edge* edges = nullptr;
  QuadTree* quadtree = nullptr;
  Vertex** ordre = nullptr;
  SubDomain* subdomains = nullptr;
  ListofIntersectionTriangles pointList{256};
  // Every random choice of a generation: the same mesh whatever ran before.
  mutable RandomSource random;

  int32_t Number(const Vertex* p) const { return int32_t(p - vertices); }
  int32_t Number(const Triangle* p) const { return int32_t(p - triangles); }
  int32_t Number(const Edge* p) const { return int32_t(p - edges); }

  I2 toI2(const R2& p) const { return {toIcoor(p.x - pmin.x), toIcoor(p.y - pmin.y)}; }
  // A point far outside the box, infinite or not a number (a metric or a move that overflowed) has
  // no integer coordinate: an execution error instead of an undefined conversion.
  Icoor1 toIcoor(double d) const {
    const double c = d * coefIcoor;
    if (!(c > -2147483647.0 && c < 2147483647.0)) RefuseCoordinate();
    return Icoor1(c);
  }
  [[noreturn]] static void RefuseCoordinate();
  R2 toR2(const I2& p) const { return {p.x / coefIcoor + pmin.x, p.y / coefIcoor + pmin.y}; }

  // Whole-mesh operations.
  void PreInit(int32_t nbvx, const char* name = nullptr);
  // Room for at least `need` vertices and their triangles; arrays move and every pointer into them
  // follows. Beyond the user's nbvx or maxVertices an execution error names the limit.
  void ReserveVertices(int64_t need);
  // Largest vertex count this generation may reach.
  int32_t VertexLimit() const;
  // The execution error for a mesh that needs `need` vertices, beyond VertexLimit(); `about` qualifies
  // the count ("about ", "at least ").
  [[noreturn]] void RefuseVertices(int64_t need, const char* about = "") const;
  void SetInCoor(const char* origin = nullptr);
  void ReMakeTriangleContainingTheVertex();
  void SetVertexFieldOn();
  void MakeQuadTree();
  void RenumberVertices(const int32_t* p);
  void RenumberTrianglesBySubDomain();
  int32_t SubDomainOfTriangles(int32_t* table) const;
  std::unique_ptr<Edge*[]> GeomEdgeToMeshEdge() const;

  // Triangulation kernel.
  Triangle* FindTriangleContaining(const I2& p, Icoor2 dete[3], Triangle* tstart = nullptr) const;
  void SplitTriangleAt(Vertex& s, Triangle& t, const Icoor2* dete = nullptr);
  int32_t OptimAroundVertex(Triangle& t, int i, int koption);
  int32_t OptimAroundVertex(Vertex& s, int koption);
  void InsertVertices();
  // The first two triangles of an insertion: the outside pair on both sides of the segment o0 o1.
  void StartWithTwoOutsideTriangles(Vertex& o0, Vertex& o1);

  // Geometry of this mesh from its triangles and edges; cutoff >= 0 replaces the corner angle.
  void ConsGeometry(double cutoff);
  // Interior points at unit metric length, wave by wave; the metric comes from Bh.
  void NewPoints(Triangles& Bh);

  // Boundary enforcement and sub-domains.
  int32_t ForceOneEdge(Vertex& a, Vertex& b, SideRef& e);
  void ForceBoundary();
  void DetectSubDomains(int OutSideMode);
  // Completes a mesh given as vertices, triangles and edges into a full triangulation.
  void FillHoleInMesh();
  // Vertex smoothing in the metric and the edge-length histogram.
  void SmoothingVertex(int nbiter, double omega);
  // Moves free vertices of triangles with an angle below `degrees` to the mean of their neighbours
  // where that raises the smallest angle around them, with swaps after; returns the moves made.
  int32_t RaiseSmallAngles(double degrees);
  void ShowHistogram() const;

  // Metric construction and limitation, in place on the vertex metrics (by intersection).
  // s holds nbsol values per vertex; coef is the error level; cutoff <= 1e-30 means absolute error.
  void MetricFromSolutions(const double* s, int32_t nbsol, double hmin, double hmax, double coef, double anisomax,
                           double cutoff, int nbJacobi, bool normalise);
  void IntersectGeomMetric(double err, bool iso);
  void SmoothMetric(double raisonmax);
  void MaxSubDivision(double maxsubdiv);
  void BoundAnisotropy(double anisomax);
  // New mesh of bth's geometry following the metrics of bth's vertices, with at most nbvx vertices.
  static std::unique_ptr<Triangles> GenerateFrom(Triangles& bth, int32_t nbvx);
  // Vertices a unit mesh of the metric of bth's domain triangles has, from below: its metric area
  // over that of the unit equilateral triangle, two triangles per vertex, and the boundary's.
  static double ExpectedVertices(const Triangles& bth);
  // Refuses, before the interior is generated, a mesh that would clearly pass the limit.
  void RefuseIfTooLarge(double expected) const;
  // Room for the estimated vertex count and a little more, within the limit; an estimate that is not
  // a number (a degenerate metric) reserves nothing: the arrays then grow as needed.
  void ReserveForEstimate(double expected);
  // Inserts the midpoint of every interior side joining two vertices on the geometry; returns the
  // number of such sides.
  int32_t SplitInternalEdgeWithBorderVertices();

  // Nearest point of the convex hull (from an outside triangle) or of the domain boundary (from a
  // triangle outside the domain); p's nearest point is a·EdgeVertex(0) + b·EdgeVertex(1).
  SideRef NearestBoundaryEdge(const I2& p, Triangle* t, double& a, double& b) const;
  SideRef ProjectOnBoundary(const I2& p, Triangle* t, double& a, double& b) const;

private:
  void releaseAll();
  // Boundary vertices and edges of every curve of Gh at unit metric length.
  void DiscretiseBoundary();
  // Rest of the construction from flat arrays.
  void Build(const double* xyl, int32_t nt, const int32_t* tri);
};

bool SwapIfBetter(Triangle& t, int a, int koption);
void SwapSides(Triangle& t1, int a1, Triangle& t2, int a2, Vertex* s1, Vertex* s2, Icoor2 det1, Icoor2 det2);
// Number of swap tests refused since InsertVertices last reported.
extern thread_local int32_t NbUnSwap;

// Releases a shared mesh or geometry: destroyed when its NbRef is 0, else NbRef is decremented.
template <class T>
void Release(T* p) {
  if (!p) return;
  if (p->NbRef > 0)
    --p->NbRef;
  else
    delete p;
}

std::ostream& operator<<(std::ostream& f, const Vertex& v);

}  // namespace zent
