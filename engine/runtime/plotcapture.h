#pragma once
#include <memory>
#include <vector>

#include "fem/Element.h"

class Grid;

// The values of one plotted expression at the degrees of freedom of one space (P1: the vertices; P2:
// the vertices, then the side midpoints), kept for the host while the engine runs for it. Holds a
// counted reference on the grid, so the mesh may be rebuilt meanwhile.
class PlotCapture {
public:
  explicit PlotCapture(Grid* g, const Element& e = Element::p1());
  ~PlotCapture();
  PlotCapture(const PlotCapture&) = delete;
  PlotCapture& operator=(const PlotCapture&) = delete;

  Grid* grid() const { return grid_; }
  const Element& element;
  std::vector<double> values;  // one per degree of freedom, in the space's order

private:
  Grid* grid_;
};

namespace engine {
// The last capture; the host's result query takes it, an error at an entry point drops it. The running
// session's (runtime/RunContext.h).
extern thread_local std::unique_ptr<PlotCapture> plotCapture;
}  // namespace engine
