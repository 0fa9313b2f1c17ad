#include "link/scilink.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "lang/analyser.h"
#include "lang/charsource.h"
#include "lang/clerror.h"
#include "lang/compile_stmt.h"
#include "link/engine_state.h"
#include "link/sigint_catcher.h"
#include "runtime/instr.h"

extern "C" {

void velmora_code_(char* text, int* status) {
  if (!text || !status) return;
  const std::string program(text);  // the buffer receives the message on an error
  const int capacity = static_cast<int>(program.size()) + 1;
  CharSource input(program);
  *status = 0;
  engine::hostMode = 1;
  const engine::SigintCatcher sigint;
  try {
    try {
      Analyser& a = engine::useAnalyser(&input, "(Scilink.h : velmoracode)");
      std::fputs("-- Compile --\n", stdout);
      const Instr* tree = compileProgram(a);
      std::fputs("-- Execute --\n", stdout);
      if (tree) tree->execute();
      a.input = nullptr;
    } catch (const std::bad_alloc&) {
      // Escaping into the host would end its session.
      throw ErrorMemory(Chaine("Not enough memory for the program"));
    }
  } catch (const Error& e) {
    *status = reportError(e, text, capacity);
    engine::discardAnalyser();
  }
  std::fflush(stdout);
}

void vl_problem_(char* text, int* flag, int* status) {
  if (flag) engine::captureMatrix = *flag;
  velmora_code_(text, status);
}

void delete_scilabana_(int* status) {
  if (!engine::analyser) {
    if (status) *status = 1;
    return;
  }
  if (status) *status = 0;
  engine::discardAnalyser();
}

void delete_ptr_(void* block) { std::free(block); }

void vl_set_interrupt_poll_(int (*poll)()) { engine::interruptPoll = poll; }
}
