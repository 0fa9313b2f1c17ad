#pragma once
#include <new>

#include "lang/analyser.h"
#include "core/clerror.h"
#include "link/engine_state.h"
#include "link/sigint_catcher.h"

// Room of the message buffer the host passes to the entry points other than velmora_code_.
constexpr int kHostMessageRoom = 4096;

// Runs one host request: an Error (or an exhausted memory) reaching it is reported into msg and
// status, and the Analyser is discarded with all its definitions.
template <class Body>
void hostCall(char* msg, int* status, Body&& body) {
  const engine::SigintCatcher sigint;
  try {
    try {
      body();
    } catch (const std::bad_alloc&) {
      throw ErrorMemory(Chaine("Not enough memory for the request"));
    }
  } catch (const Error& e) {
    *status = reportError(e, msg, kHostMessageRoom);
    engine::discardAnalyser();
  }
}

// The Analyser, created without input when there is none yet; ErrorMemory with where otherwise.
inline Analyser& hostAnalyser(const char* where) { return engine::useAnalyser(nullptr, where); }
