#include "link/engine_state.h"

#include <new>

#include "runtime/plotcapture.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "link/meshexchange.h"

namespace engine {
Analyser* analyser = nullptr;

Analyser& useAnalyser(CharSource* input, const char* memoryMessage) {
  if (analyser) {
    analyser->input = input;
  } else {
    try {
      analyser = new Analyser(input);
    } catch (const std::bad_alloc&) {
      throw ErrorMemory(Chaine(memoryMessage));
    }
  }
  return *analyser;
}

void discardAnalyser() {
  // The handed-in expression borders and the last capture belong to the session that goes.
  delete_lb_lobj_();
  delete_lexp_();
  plotCapture.reset();
  delete analyser;
  analyser = nullptr;
}
}  // namespace engine
