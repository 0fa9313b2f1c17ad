#pragma once
#include <memory>

#include "runtime/TimeSeries.h"

struct CapturedMatrix;
struct MonomialTables;
class PlotCapture;
namespace ops {
struct SharedOperators;
}

namespace engine {

// The interpreter's state of a session besides its Analyser. While the session runs on a thread it is
// that thread's own (hostMode, captureMatrix, capturedMatrix in runtime/hoststate.h, plotCapture,
// the call depth, the shared operators and monomials, the time series), read where it is used; a session keeps a
// RunContext and exchanges it with the thread's when it starts and ends an entry point.
struct RunContext {
  int hostMode = 0;
  int captureMatrix = 0;
  std::unique_ptr<CapturedMatrix> capturedMatrix;
  std::unique_ptr<PlotCapture> plotCapture;
  int callDepth = 0;
  std::shared_ptr<ops::SharedOperators> operators;
  std::shared_ptr<MonomialTables> monomials;
  TimeSeriesTable timeSeries;

  RunContext();
  ~RunContext();
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  // Swaps this state with the calling thread's.
  void exchange() noexcept;
};

}  // namespace engine
