#pragma once
#include <exception>
#include <new>

#include "lang/analyser.h"
#include "core/clerror.h"
#include "link/Session.h"
#include "core/FileSizeLimitGuard.h"
#include "link/sigint_catcher.h"

// Room of the message buffer the host passes to the entry points other than velmora_code_.
constexpr int kHostMessageRoom = 4096;

// The report of e at an entry point: msg, status, the Analyser discarded. Never throws.
void reportAtBoundary(const Error& e, char* msg, int room, int* status) noexcept;
// When no Error could be built: a memory failure reported with a fixed text. Never throws.
void reportUnreportable(char* msg, int room, int* status) noexcept;

// Runs body at a C entry point: an Error reaching it is reported into msg (room bytes) and status and
// the Analyser is discarded with all its definitions. No C++ exception crosses into the host: an
// exhausted memory becomes an ErrorMemory with noMemory, any other exception an ErrorExec.
template <class Body>
void atHostBoundary(char* msg, int room, int* status, const char* noMemory, Body&& body) noexcept {
  try {
    try {
      body();
    } catch (const std::bad_alloc&) {
      throw ErrorMemory(Chaine(noMemory));
    } catch (const Error&) {
      throw;
    } catch (const std::exception& e) {
      throw ErrorExec(Chaine(e.what()));
    } catch (...) {
      throw ErrorExec(Chaine("Unexpected internal failure"));
    }
  } catch (const Error& e) {
    reportAtBoundary(e, msg, room, status);
  } catch (...) {
    // Even the report could not be made (no memory for its text).
    reportUnreportable(msg, room, status);
  }
}

// What every entry point holds while it runs: Ctrl-C stops the engine instead of the host, and a
// console past the file-size limit loses its lines instead of ending the host.
struct EntryPointSignals {
  const engine::SigintCatcher sigint;
  const FileSizeLimitGuard consoleLimit;
};

// Runs one host request with the entry point's signals, as atHostBoundary does.
template <class Body>
void hostCall(char* msg, int* status, Body&& body) noexcept {
  const EntryPointSignals signals;
  atHostBoundary(msg, kHostMessageRoom, status, "Not enough memory for the request", body);
}

// The Analyser, created without input when there is none yet; ErrorMemory with where otherwise.
inline Analyser& hostAnalyser(const char* where) { return velmora::Session::current().useAnalyser(nullptr, where); }

// Compiles and runs the length bytes at text in the running session's Analyser, as velmora_run_
// describes (link/scilink.h), without touching the signals (EntryPointSignals).
void runProgram(const char* text, int length, const int* flag, bool quiet, char* message, int room,
                int* status) noexcept;
