#include "link/sigint_catcher.h"

#include "core/interrupt.h"

namespace engine {
namespace {
extern "C" void onSigint(int) { requestInterrupt(); }
}  // namespace

SigintCatcher::SigintCatcher() {
  dropInterruptRequest();
  if (sigaction(SIGINT, nullptr, &previous_) != 0 || previous_.sa_handler == SIG_IGN) return;
  struct sigaction catcher {};
  catcher.sa_handler = &onSigint;
  sigemptyset(&catcher.sa_mask);
  catcher.sa_flags = SA_RESTART;
  installed_ = sigaction(SIGINT, &catcher, nullptr) == 0;
}

SigintCatcher::~SigintCatcher() {
  if (installed_) sigaction(SIGINT, &previous_, nullptr);
  // A signal that came after the last check belongs to the run that ended.
  dropInterruptRequest();
}

}  // namespace engine
