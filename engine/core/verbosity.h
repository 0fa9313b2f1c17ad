#pragma once

// The engine's one trace level, bound to the language name verbosity (0 by default). A trace of level k
// is written while the level is at least k, the default output's traces at 0: a negative level writes
// none. It is the running session's (core/CoreContext.h): each thread has its own.
namespace zent {

class TraceLevel {
public:
  // The level traces compare with: the program's, or below every trace during a quiet call.
  operator int() const noexcept { return quiet ? kSilent : program_; }
  // Sets the program's level.
  TraceLevel& operator=(int level) noexcept {
    program_ = level;
    return *this;
  }
  // The program's level, the value of the name verbosity, also during a quiet call.
  int program() const noexcept { return program_; }

  // A quiet call writes no trace whatever level the program sets: only what it prints and its errors.
  bool quiet = false;

private:
  static constexpr int kSilent = -1;
  int program_ = 0;
};

extern thread_local TraceLevel verbosity;

// Makes the calling thread's traces quiet, or not, for its lifetime.
class QuietScope {
public:
  explicit QuietScope(bool quiet) noexcept : saved_(verbosity.quiet) { verbosity.quiet = quiet; }
  ~QuietScope() { verbosity.quiet = saved_; }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

private:
  bool saved_;
};

}  // namespace zent
using zent::verbosity;
