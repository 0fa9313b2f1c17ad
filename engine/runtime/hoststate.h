#pragma once

#include <memory>

struct CapturedMatrix;

// What the host asks of the interpreter while it runs a program for it; the host sets it through
// its entry points. The running session's (runtime/RunContext.h).
namespace engine {
// Nonzero while solve statements keep a copy of the matrix they factorise.
extern thread_local int captureMatrix;
// The copy the last solve left while capturing (runtime/CapturedMatrix.h); get_matrix_ takes it.
extern thread_local std::unique_ptr<CapturedMatrix> capturedMatrix;
// Set by every entry point that compiles or builds: no screen drawing, plots are captured.
extern thread_local int hostMode;
}  // namespace engine
