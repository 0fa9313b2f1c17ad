/*
 * Keeps engine sessions independent by swapping their state in and out of the calling thread's
 * ambient state. A SessionScope exchanges the layers' contexts with the session's members on entry
 * and again on exit, while running names the session in place. Operations that touch ambient state
 * open a scope first, which does nothing when the caller already holds that session's.
 */
#include "link/Session.h"

#include <new>
#include <vector>

#include "core/clerror.h"
#include "lang/analyser.h"
#include "link/hostcall.h"
#include "runtime/CapturedMatrix.h"
#include "runtime/hoststate.h"
#include "runtime/plotcapture.h"

namespace velmora {
namespace {
thread_local Session* running = nullptr;
}  // namespace

Session::Session() = default;

Session::~Session() {
  // Without the scope, the resets would hit the thread's current state instead of this session's.
  const SessionScope scope(*this);
  discardAnalyser();
  engine::capturedMatrix.reset();
}

Session& Session::byDefault() {
  // Never destroyed: the host may call in while its own statics are being torn down.
  static Session* const s = new Session;
  return *s;
}

Session& Session::current() { return running ? *running : byDefault(); }

int Session::run(const std::string& text, std::string* message) {
  const SessionScope scope(*this);
  // Room for the framed message, which quotes a line of the text.
  std::vector<char> buffer(text.size() + kHostMessageRoom, '\0');
  int status = 0;
  runProgram(text.data(), static_cast<int>(text.size()), nullptr, false, buffer.data(),
             static_cast<int>(buffer.size()), &status);
  if (message) *message = status ? std::string(buffer.data()) : std::string();
  return status;
}

Analyser& Session::useAnalyser(CharSource* input, const char* memoryMessage) {
  const SessionScope scope(*this);
  if (analyser) {
    analyser->input = input;
  } else {
    try {
      analyser = std::make_unique<Analyser>(input);
    } catch (const std::bad_alloc&) {
      throw ErrorMemory(Chaine(memoryMessage));
    }
  }
  return *analyser;
}

void Session::discardAnalyser(Ending why) {
  const SessionScope scope(*this);
  ending_ = why;
  // The handed-in borders and the last capture belong to the Analyser that goes.
  borders = {};
  engine::plotCapture.reset();
  // Goes last, since expressionList held pointers to nodes made in this Analyser.
  analyser.reset();
}

void Session::joinProcesses(std::shared_ptr<const engine::Processes> processes) {
  const SessionScope scope(*this);
  processes_ = std::move(processes);
  engine::processes = processes_.get();
}

// The same swap serves entry and exit, so a second call undoes the first.
void Session::exchange() noexcept {
  core_.exchange();
  generator_.exchange();
  grids_.exchange();
  solver_.exchange();
  graphics_.exchange();
  run_.exchange();
}

SessionScope::SessionScope(Session& s) noexcept {
  // session_ stays null here, so the destructor skips an exchange that would take the state away
  // from the outer scope too early.
  if (running == &s) return;
  session_ = &s;
  previous_ = running;
  running = &s;
  s.exchange();
}

SessionScope::~SessionScope() {
  if (!session_) return;
  session_->exchange();
  running = previous_;
}

}  // namespace velmora
