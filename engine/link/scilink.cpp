/*
 * Runs programs for the host on the default session and manages what lasts between them: the
 * Analyser, the solver choice and the solver processes. The text entry points all end in
 * runProgram, which compiles and executes inside atHostBoundary, so that errors come back as a
 * message and a status. Solver options must be set before the processes are started, since the
 * start reads them.
 */
#include "link/scilink.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "lang/analyser.h"
#include "lang/charsource.h"
#include "core/clerror.h"
#include "core/verbosity.h"
#include "fem/PetscPlugin.h"
#include "fem/SolverChoice.h"
#include "fem/SolverRegistry.h"
#include "lang/errorlocation.h"
#include "link/hostcall.h"
#include "core/interrupt.h"
#include "runtime/hoststate.h"
#include "runtime/instr.h"

void runProgram(const char* text, int length, const int* flag, bool quiet, char* message, int room,
                int* status) noexcept {
  const zent::QuietScope traces(quiet);
  // A null flag keeps the matrix capture set by an earlier call.
  if (flag) engine::captureMatrix = *flag;
  *status = 0;
  engine::hostMode = 1;
  atHostBoundary(message, room, status, "Not enough memory for the program", [&] {
    // The host may reuse its buffer for the message: compile a private copy.
    const std::string program(text, static_cast<std::size_t>(length));
    CharSource input(program);
    Analyser& a = velmora::Session::current().useAnalyser(&input, "(Scilink.h : velmoracode)");
    if (verbosity >= 0) std::fputs("-- Compile --\n", stdout);
    const Instr* tree = compileLocated(a, program);
    if (verbosity >= 0) std::fputs("-- Execute --\n", stdout);
    // Compilation may give no tree, and then there is nothing to execute.
    if (tree) tree->execute();
    a.input = nullptr;
  });
  std::fflush(stdout);
}

extern "C" {

void velmora_run_(const char* text, const int* length, const int* flag, const int* quiet, char* message,
                  const int* room, int* status) {
  // A call refused here writes no status, so the host sees its own earlier value.
  if (!text || !length || *length < 0 || !status) return;
  const velmora::SessionScope session(velmora::Session::byDefault());
  const EntryPointSignals signals;
  runProgram(text, *length, flag, quiet && *quiet, message, room ? *room : 0, status);
}

void velmora_code_(char* text, int* status) {
  if (!text) return;
  const int length = static_cast<int>(std::strlen(text));
  // The text's buffer also receives the message: "x=1;" gives room 5, four characters and the NUL.
  const int room = length + 1;
  velmora_run_(text, &length, nullptr, nullptr, text, &room, status);
}

void vl_problem_(char* text, int* flag, int* status) {
  if (!text) return;
  const int length = static_cast<int>(std::strlen(text));
  const int room = length + 1;
  velmora_run_(text, &length, flag, nullptr, text, &room, status);
}

void velmora_set_solver_(const char* name, const char* const* options, const int* count, int* status) {
  if (!status) return;
  const bool automatic = !name || !*name;
  *status = automatic || findSolverBackend(name) ? 0 : 1;
  // An unknown name returns before solverChoice is touched, so the earlier choice stays in force.
  if (*status) return;
  const velmora::SessionScope session(velmora::Session::byDefault());
  solverChoice.asked = automatic ? "" : name;
  solverChoice.petscByRule = automatic;
  // Replaces the earlier options; a null options or count gives an empty range and so clears them.
  solverChoice.petscOptions.assign(options, options + (options && count ? *count : 0));
}

void velmora_join_processes_(int* size, char* message, const int* room, int* status) {
  if (!size || !status) return;
  velmora::Session& s = velmora::Session::byDefault();
  const velmora::SessionScope session(s);
  *status = 0;
  try {
    std::shared_ptr<const engine::Processes> processes = startPetscProcesses(solverChoice.petscOptions);
    *size = processes->size();
    // A single process leaves the session as it was, though *size is still reported.
    if (*size > 1) s.joinProcesses(std::move(processes));
  } catch (const Error& e) {
    *status = 1;
    if (message && room && *room > 0) std::snprintf(message, std::size_t(*room), "%s", e.ErrorMessage.Text());
  }
}

void velmora_finish_solvers_() {
  // The processes go first: PETSc ends MPI with it.
  velmora::Session::byDefault().joinProcesses(nullptr);
  finishPetsc();
}

void delete_scilabana_(int* status) {
  velmora::Session& s = velmora::Session::byDefault();
  if (!s.analyser) {
    if (status) *status = 1;
    return;
  }
  if (status) *status = 0;
  s.discardAnalyser();
}

// Takes the blocks of get_vl_result_ too; a null block is ignored, as std::free does.
void delete_ptr_(void* block) { std::free(block); }

void vl_set_interrupt_poll_(int (*poll)()) {
  const velmora::SessionScope session(velmora::Session::byDefault());
  engine::interruptPoll = poll;
}
}
