/*
 * Reports an error that reaches a C entry point as text and status, then discards the session's
 * Analyser, falling back to a fixed text when reporting itself throws.
 */
#include "link/hostcall.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void reportUnreportable(char* msg, int room, int* status) noexcept {
  static constexpr char kText[] = "*** Velmora memory allocation problem ***\r\n";
  if (msg && room > 0) {
    // Cuts the text to fit, keeping one byte for the terminator: room 4 leaves three asterisks.
    const std::size_t n = std::min(std::strlen(kText), std::size_t(room - 1));
    std::memcpy(msg, kText, n);
    msg[n] = '\0';
  }
  if (status) *status = 3;
  velmora::Session::current().discardAnalyser(velmora::Session::Ending::error);
}

void reportAtBoundary(const Error& e, char* msg, int room, int* status) noexcept {
  std::fflush(stdout);
  try {
    const int code = reportError(e, msg, room);
    if (status) *status = code;
    velmora::Session::current().discardAnalyser(velmora::Session::Ending::error);
  } catch (...) {
    reportUnreportable(msg, room, status);
  }
}
