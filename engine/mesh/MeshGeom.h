#pragma once
#include <cstdint>
#include <string>

#include "mesh/Mesh2.h"

namespace zent {

inline constexpr int32_t Required = 2;
inline constexpr int32_t Corner = 4;

// Geometric vertex; its link slot is used as `to`, the mesh vertex made for it.
struct GeomVertex : Vertex {
  int32_t kind = 0;
  bool EndsCurve() const { return kind & (Required | Corner); }
};

inline constexpr int32_t TangentA = 4;
inline constexpr int32_t TangentB = 8;
inline constexpr int32_t MarkCurve = 16;

struct GeomEdge {
  GeomVertex* v[2] = {nullptr, nullptr};
  int32_t ref = 0;
  int32_t CurveNumber = 0;
  R2 tangent[2];
  GeomEdge* Adj[2] = {nullptr, nullptr};
  int32_t AdjEnd[2] = {0, 0};
  int32_t flag = 0;

  // Point of the curve at parameter theta in [0, 1].
  R2 F(double theta) const;
  // Unit tangent at theta (B - A on a straight edge) and the curvature there.
  R2 TangentAndCurvature(double theta, double& curvature) const;
};

struct GeomSubDomain {
  GeomEdge* edge = nullptr;
  int32_t sens = 1;
  int32_t ref = 0;
};

inline constexpr double DefaultMaximalAngleOfCorner = 0.17453292519943295;  // 10 degrees

class Geometry {
public:
  Geometry() = default;
  Geometry(const Geometry& gh);
  Geometry& operator=(const Geometry&) = delete;
  ~Geometry();

  int32_t onDisk = 0;
  int32_t NbRef = 0;
  std::string name;
  int32_t nbvx = 0, nbtx = 0, nbv = 0, nbt = 0, nbInitVertices = 0, nbe = 0, NbSubDomains = 0, NbCurves = 0;
  GeomVertex* vertices = nullptr;
  Triangle* triangles = nullptr;
  GeomEdge* edges = nullptr;
  QuadTree* quadtree = nullptr;
  GeomSubDomain* subdomains = nullptr;
  R2 pmin, pmax;
  double coefIcoor = 0;
  double MaximalAngleOfCorner = DefaultMaximalAngleOfCorner;

  int32_t Number(const GeomVertex* p) const { return int32_t(p - vertices); }
  int32_t Number(const GeomEdge* p) const { return int32_t(p - edges); }
  bool empty() const { return nbv == 0 && nbe == 0 && NbSubDomains == 0; }

  // Corners, required vertices, edge adjacency, tangents and curves of a filled geometry.
  void Complete();
  // Isotropic metric of every vertex from the mean length of its edges; returns the shortest edge.
  double SetMetricsFromEdgeLengths();
  // Places V on the curve under e at the fraction s of e; returns the geometric edge it lies on.
  GeomEdge* ProjectOnCurve(const Edge& e, double s, Vertex& V, GeomAnchor& GV) const;
};

}  // namespace zent
