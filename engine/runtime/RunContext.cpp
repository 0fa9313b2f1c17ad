/*
 * Exchanges a session's interpreter state with the thread's; a second call undoes the first.
 */
#include "runtime/RunContext.h"

#include <utility>

#include "runtime/CapturedMatrix.h"
#include "runtime/hoststate.h"
#include "runtime/monomials.h"
#include "runtime/operators.h"
#include "runtime/plotcapture.h"
#include "runtime/userfunction.h"

namespace engine {

// Defined here because the header only declares the types its unique_ptr members hold, and
// deleting them needs the full definitions.
RunContext::RunContext() = default;
RunContext::~RunContext() = default;

void RunContext::exchange() noexcept {
  std::swap(hostMode, engine::hostMode);
  std::swap(captureMatrix, engine::captureMatrix);
  capturedMatrix.swap(engine::capturedMatrix);
  plotCapture.swap(engine::plotCapture);
  std::swap(callDepth, CallDepth::depth_);
  operators.swap(ops::sharedOperators);
  monomials.swap(monomialTables);
  timeSeries.swap(engine::timeSeries);
}

}  // namespace engine
