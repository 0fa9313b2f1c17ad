#pragma once
#include <cstddef>

#include "core/gestchar.h"

// The one exception family of the engine. Only the host entry points catch it.
class Error {
public:
  Error(const char* message, int code) : ErrorMessage(message), code(code) {}
  Error(const Chaine& message, int code) : ErrorMessage(message), code(code) {}
  virtual ~Error() = default;
  virtual void print() const;
  virtual const char* what() const;

  Chaine ErrorMessage;
  int code;
  // What to do about it, one line without its end; printed and framed as "hint: " and this line
  // right after the message. Empty when the message says enough.
  Chaine hint;
  // Where a compile error lies, as lines ending in "\n" (lang/errorlocation.h); printed and framed
  // after the message and its hint. Empty when the place is unknown.
  Chaine location;
};

// Shares print/what between the three concrete classes; each supplies its frames.
class FramedError : public Error {
public:
  const char* what() const override;
  void print() const override;

protected:
  FramedError(const Chaine& m, int c, const char* hostHead, const char* printHead, bool flush)
      : Error(m, c), hostHead_(hostHead), printHead_(printHead), flush_(flush) {}

private:
  const char* hostHead_;
  const char* printHead_;
  bool flush_;
  mutable Chaine framed_;
};

class ErrorCompile : public FramedError {
public:
  explicit ErrorCompile(const Chaine& m)
      : FramedError(m, 1, "*** Velmora compile error ***\r\n", "\n*** Compile error ***\n", false) {}
  // An error at the offset at of the program text rather than at the current token.
  ErrorCompile(const Chaine& m, std::size_t at) : ErrorCompile(m) { offset = static_cast<long long>(at); }

  long long offset = -1;  // in the program text; -1: the current token's
};

class ErrorExec : public FramedError {
public:
  explicit ErrorExec(const Chaine& m)
      : FramedError(m, 2, "*** Velmora execute error ***\r\n", "\n*** Execute error ***\n", true) {}
};

class ErrorMemory : public FramedError {
public:
  explicit ErrorMemory(const Chaine& m)
      : FramedError(m, 3, "*** Velmora memory allocation problem ***\r\n", "\n-> Memory allocation problem\n",
                    false) {}
};

// The mesh generator's fatal error: "Fatal error in the meshgenerator (n)".
[[noreturn]] void raiseMeshFatal(int n);

// A failed internal check. The user reads a sentence; the check's expression is kept for the tests
// and the developers, never shown.
class ErrorCheck : public ErrorExec {
public:
  explicit ErrorCheck(const char* expression);
  const char* expression;
};

// Internal check: a failed one stops the request with an ErrorCheck instead of ending the process,
// since the engine lives inside the user's session. file and line are for debuggers only.
void AssertFail(bool failed, const char* expression, const char* file, int line);
// The failing branch of AssertFail, for checks in hot paths.
[[noreturn]] void raiseAssert(const char* expression, const char* file, int line);

// Copies the framed text of e into buf (capacity cap, always NUL-terminated), prints the diagnostic
// and returns the code: what every host entry point does with an Error.
int reportError(const Error& e, char* buf, int cap);
