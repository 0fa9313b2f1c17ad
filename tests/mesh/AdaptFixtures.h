#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"

// A generated mesh with its geometry; the mesh is released first.
struct MeshOnGeometry {
  std::unique_ptr<zent::Geometry> G;
  std::unique_ptr<zent::Triangles> th;
};

// Unit disc meshed at size h, with its quad-tree (ready to be a background mesh).
MeshOnGeometry Disc(double h);

// Square [0, side]² of n×n cells, each cut by its rising diagonal.
std::unique_ptr<zent::Triangles> SquareGrid(int n, double side);

// Values of f at the vertices of th.
std::vector<double> Sample(const zent::Triangles& th, const std::function<double(const zent::R2&)>& f);

// Eigen sizes of a metric: small (along the fine direction) and large.
struct Sizes {
  double fine, coarse;
  zent::R2 coarseDirection;
};
Sizes SizesOf(const zent::Metric& m);
