#include "link/engine_state.h"

#include "lang/analyser.h"

namespace engine {
Analyser* analyser = nullptr;
int captureMatrix = 0;
int hostMode = 0;

void discardAnalyser() {
  delete analyser;
  analyser = nullptr;
}
}  // namespace engine
