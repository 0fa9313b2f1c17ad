#include "link/engine_state.h"

#include "graphics/plotcapture.h"
#include "lang/analyser.h"
#include "link/meshexchange.h"

namespace engine {
Analyser* analyser = nullptr;
int captureMatrix = 0;
int hostMode = 0;

void discardAnalyser() {
  // The handed-in expression borders and the last capture belong to the session that goes.
  delete_lb_lobj_();
  delete_lexp_();
  plotCapture.reset();
  delete analyser;
  analyser = nullptr;
}
}  // namespace engine
