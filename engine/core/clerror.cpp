#include "core/clerror.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/verbosity.h"

void Error::print() const { std::fputs(ErrorMessage.Text(), stdout); }
const char* Error::what() const { return ErrorMessage.Text(); }

namespace {
// The host's texts end their lines with "\r\n".
Chaine hostLines(const Chaine& lines) {
  std::string t;
  for (const char* c = lines.Text(); *c; ++c) {
    if (*c == '\n') t += '\r';
    t += *c;
  }
  return Chaine(t.c_str());
}

// The hint line of e, ending in "\n"; empty without a hint.
Chaine hintLine(const Error& e) {
  return e.hint.length() ? Chaine("hint: ") + e.hint + Chaine("\n") : Chaine();
}
}  // namespace

const char* FramedError::what() const {
  framed_ = Chaine(hostHead_) + ErrorMessage + Chaine("\r\n") + hostLines(hintLine(*this)) + hostLines(location);
  return framed_.Text();
}

void FramedError::print() const {
  std::fputs(printHead_, stdout);
  std::fputs(ErrorMessage.Text(), stdout);
  std::fputc('\n', stdout);
  std::fputs(hintLine(*this).Text(), stdout);
  std::fputs(location.Text(), stdout);
  if (flush_) std::fflush(stdout);
}

void raiseMeshFatal(int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Fatal error in the meshgenerator (%i)", n);
  throw ErrorExec(Chaine(buf));
}

void AssertFail(bool failed, const char* expression, const char* file, int line) {
  if (failed) raiseAssert(expression, file, line);
}

ErrorCheck::ErrorCheck(const char* expression)
    : ErrorExec(Chaine(" Internal error: the engine cannot go on with this program")), expression(expression) {}

void raiseAssert(const char* expression, const char*, int) { throw ErrorCheck(expression); }

int reportError(const Error& e, char* buf, int cap) {
  if (buf && cap > 0) {
    const char* t = e.what();
    std::size_t n = std::strlen(t);
    if (n > static_cast<std::size_t>(cap - 1)) n = cap - 1;
    std::memcpy(buf, t, n);
    buf[n] = '\0';
  }
  // The copy on standard output is a trace: a quiet run shows the error once, in the host's message.
  if (verbosity >= 0) e.print();
  return e.code;
}
