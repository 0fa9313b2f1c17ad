#pragma once
// Steps shared by the mesh expressions.
#include <memory>

#include "runtime/evalcontext.h"

class Grid;
namespace zent {
class Geometry;
class Triangles;
}

// The mesh buildmesh makes of the borders' geometry g.
std::unique_ptr<zent::Triangles> meshOfBorders(zent::Geometry& g);

// Gives every vertex of th the isotropic metric 1/L², L the larger side of th's bounding box.
void setBoundingBoxMetric(zent::Triangles& th);

// Converts th into the empty grid g, which becomes th's holder and takes a count on th's geometry
// unless it holds it already; then renumbers when asked and prepares with prepareFlag.
Grid* convertMesh(std::unique_ptr<Grid> g, std::unique_ptr<zent::Triangles> th, bool renumber, int prepareFlag);

// Puts the evaluation context back as it was, also when the evaluation in between fails.
class ContextRestore {
public:
  explicit ContextRestore(EvalContext& c) : c_(c), saved_(c) {}
  ~ContextRestore() { c_ = saved_; }
  ContextRestore(const ContextRestore&) = delete;
  ContextRestore& operator=(const ContextRestore&) = delete;

private:
  EvalContext& c_;
  EvalContext saved_;
};
