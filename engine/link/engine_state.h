#pragma once

#include <memory>

class Analyser;
class CharSource;
struct CapturedMatrix;

// Process-wide state of the engine, one instance each for the life of the host process.
namespace engine {
// The persistent Analyser; null until an entry point needs it and after any error.
extern Analyser* analyser;
// Nonzero while solve statements keep a copy of the matrix they factorise.
extern int captureMatrix;
// The copy the last solve left while capturing (fem/CapturedMatrix.h); get_matrix_ takes it.
extern std::unique_ptr<CapturedMatrix> capturedMatrix;
// Set by every entry point that compiles or builds: no screen drawing, plots are captured.
extern int hostMode;
// The host's own interrupt request (its Ctrl-C), asked with every interrupt check; nonzero stops the
// running program. Null when the host has none.
extern int (*interruptPoll)();

// The Analyser, now reading input; created when there is none, ErrorMemory(memoryMessage) when it
// cannot be.
Analyser& useAnalyser(CharSource* input, const char* memoryMessage);
// Destroys the Analyser with everything it owns.
void discardAnalyser();
}  // namespace engine
