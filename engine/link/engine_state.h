#pragma once

#include "core/interrupt.h"
#include "runtime/hoststate.h"

class Analyser;
class CharSource;

// Process-wide state of the engine, one instance each for the life of the host process.
namespace engine {
// The persistent Analyser; null until an entry point needs it and after any error.
extern Analyser* analyser;

// The Analyser, now reading input; created when there is none, ErrorMemory(memoryMessage) when it
// cannot be.
Analyser& useAnalyser(CharSource* input, const char* memoryMessage);
// Destroys the Analyser with everything it owns.
void discardAnalyser();
}  // namespace engine
