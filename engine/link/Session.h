#pragma once
#include <memory>
#include <string>

#include "core/CoreContext.h"
#include "fem/GridContext.h"
#include "fem/SolverChoice.h"
#include "graphics/GraphicsContext.h"
#include "link/HandedBorders.h"
#include "mesh/GeneratorContext.h"
#include "runtime/RunContext.h"

class Analyser;
class CharSource;

namespace velmora {

// All the mutable state of one user of the engine, as a lua_State is all of a Lua interpreter's: the
// persistent Analyser (names, meshes, functions), the borders the host handed in, and the state of
// each layer below (trace level, host poll, generator counters and limits, grid numbering, drawing
// page, host requests, captures, caches). Sessions are independent; each may run on its own thread.
// A session runs on one thread at a time.
//
// The layers below link do not see the session: while it runs an entry point (SessionScope), its
// state is the thread's own ambient state, which the layers read where they use it, as errno.
class Session {
public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Compiles and runs text as velmora_run_ does, printing the same trace. Returns the status (0, or
  // the error's code: 1 compile, 2 execute, 3 memory); *message, when given, receives the framed error
  // message. Leaves SIGINT alone: the embedding program owns its signals.
  int run(const std::string& text, std::string* message = nullptr);

  // The session of the C entry points (the Scilab gateway, the runner).
  static Session& byDefault();
  // The session running on the calling thread; the default one when none is.
  static Session& current();

  // The Analyser, now reading input; created when there is none, ErrorMemory(memoryMessage) when it
  // cannot be.
  Analyser& useAnalyser(CharSource* input, const char* memoryMessage);
  // Why there is no Analyser: none was made yet, an error discarded it, or the host ended the session.
  enum class Ending { notStarted, error, request };

  // Destroys the Analyser with everything it owns, the handed-in borders and the last capture.
  void discardAnalyser(Ending why = Ending::request);
  // Why the Analyser is null; meaningless while there is one.
  Ending ending() const { return ending_; }

  // Makes the session one of processes that run the same programs together: its rank and the
  // distributed solver of its solves come from them. Null (the start): it runs alone.
  void joinProcesses(std::shared_ptr<const engine::Processes> processes);
  const engine::Processes* processes() const { return processes_.get(); }

  // Null until an entry point needs it and after any error.
  std::unique_ptr<Analyser> analyser;
  hostborders::Lists borders;

private:
  friend class SessionScope;
  // Swaps each layer's context with the calling thread's.
  void exchange() noexcept;

  Ending ending_ = Ending::notStarted;
  std::shared_ptr<const engine::Processes> processes_;
  engine::CoreContext core_;
  zent::GeneratorContext generator_;
  GridContext grids_;
  SolverChoice solver_;
  GraphicsContext graphics_;
  engine::RunContext run_;
};

// Makes a session the calling thread's running one for its lifetime: the thread's ambient state becomes
// the session's, and goes back into it at the end. Nested scopes of the running session do nothing.
class SessionScope {
public:
  explicit SessionScope(Session& s) noexcept;
  ~SessionScope();
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

private:
  Session* session_ = nullptr;  // null when nested in its own scope
  Session* previous_ = nullptr;
};

}  // namespace velmora
