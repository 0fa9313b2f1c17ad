#pragma once
#include <memory>
#include <vector>

class Grid;

// The values of one plotted expression at the vertices of one grid, kept for the host while the
// engine runs for it. Holds a counted reference on the grid, so the mesh may be rebuilt meanwhile.
class PlotCapture {
public:
  explicit PlotCapture(Grid* g);
  ~PlotCapture();
  PlotCapture(const PlotCapture&) = delete;
  PlotCapture& operator=(const PlotCapture&) = delete;

  Grid* grid() const { return grid_; }
  std::vector<double> values;  // one per vertex, in vertex order

private:
  Grid* grid_;
};

namespace engine {
// The last capture; the host's result query takes it, an error at an entry point drops it. The running
// session's (runtime/RunContext.h).
extern thread_local std::unique_ptr<PlotCapture> plotCapture;
}  // namespace engine
