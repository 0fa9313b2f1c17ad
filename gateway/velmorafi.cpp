/*
 * Runs velmora programs for Scilab and ends the session on request. The two functions that run a
 * text read their arguments in order, each reader reporting its own error, and then share runText,
 * which chooses the solver, calls the engine and turns a nonzero status into a Scilab error. They
 * differ in the flag: one passes none, the other passes an integer that is 0 by default. Nothing
 * reaches the engine until the arguments have been accepted.
 */
#include "velmorafi.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <Scierror.h>
#include <api_scilab.h>
}

#include "link/scilink.h"
#include "hostmessage.h"
#include "sciargs.h"
#include "scireply.h"

namespace {

// Room for the engine's error message, kept outside the program text.
constexpr int kMessageRoom = 4096;

// The solver a Scilab user asks for with setenv("VELMORA_SOLVER", NAME): CHOLMOD unless asked, so that
// nothing of PETSc or MPI starts inside Scilab unasked. False, after an error, for a name that is none.
bool askSolver(char* fname) {
  // Read again at each run, so a change of the variable counts from the next call. An empty value
  // is the same as none.
  const char* asked = std::getenv("VELMORA_SOLVER");
  const char* name = asked && *asked ? asked : "cholmod";
  const int none = 0;
  int status = 0;
  velmora_set_solver_(name, nullptr, &none, &status);
  if (status) Scierror(999, "%s: VELMORA_SOLVER names no solver: %s (the solvers: cholmod, petsc)\n", fname, name);
  return status == 0;
}

// Runs a program text through the engine.
int runText(char* fname, void* pvApiCtx, const char* text, const int* flag, int quiet) {
  if (!askSolver(fname)) return 0;
  char message[kMessageRoom] = "";
  const int length = static_cast<int>(std::strlen(text));
  const int room = kMessageRoom;
  int status = 0;
  // The engine takes its numbers by address; the length leaves out the closing zero, and room
  // tells how much message can hold.
  velmora_run_(text, &length, flag, &quiet, message, &room, &status);
  if (status != 0) {
    Scierror(999, "%s: problem when calling velmora_code: %s\n", fname, hostRows(message).c_str());
    return 0;
  }
  return replyNothing(fname, pvApiCtx);
}

// Argument 2 of vl_problem: a finite real scalar, truncated toward zero.
bool readFlag(char* fname, void* pvApiCtx, int& flag) {
  int* addr = nullptr;
  double d = 0;
  SciErr err = getVarAddressFromPosition(pvApiCtx, 2, &addr);
  // Tested apart from the other types so that a complex number gets a message of its own.
  if (!err.iErr && isDoubleType(pvApiCtx, addr) && isVarComplex(pvApiCtx, addr)) {
    Scierror(999, "%s: Error, argument 2 must be a real scalar, not a complex number.\n", fname);
    return false;
  }
  if (err.iErr || !isDoubleType(pvApiCtx, addr) || !isScalar(pvApiCtx, addr) ||
      getScalarDouble(pvApiCtx, addr, &d) != 0) {
    Scierror(999, "%s: Error, a real scalar expected as argument 2.\n", fname);
    return false;
  }
  // Must come before truncatedInt, which also refuses these values but would have them reported as
  // too large.
  if (!std::isfinite(d)) {
    Scierror(999, "%s: Error, argument 2 must be a finite number, not %s.\n", fname, std::isnan(d) ? "Nan" : "Inf");
    return false;
  }
  // Truncation drops the fraction on either side of zero: 2.9 gives 2 and -2.9 gives -2.
  if (!truncatedInt(d, flag)) {
    Scierror(999, "%s: Error, argument 2 is too large for a flag.\n", fname);
    return false;
  }
  return true;
}

// The optional last argument, at position pos: the string "quiet", which runs the text without traces.
bool readQuiet(char* fname, void* pvApiCtx, int pos, int& quiet) {
  // Presence is judged by the argument count alone: with pos 2, one argument leaves quiet at 0 and
  // two set it to 1, pending the check of the word.
  quiet = nbInputArgument(pvApiCtx) >= pos;
  if (!quiet) return true;
  int* addr = nullptr;
  SciString word;
  SciErr err = getVarAddressFromPosition(pvApiCtx, pos, &addr);
  if (err.iErr || !isStringType(pvApiCtx, addr) || !isScalar(pvApiCtx, addr) ||
      getAllocatedSingleString(pvApiCtx, addr, word.slot()) != 0) {
    Scierror(999, "%s: Error, the string \"quiet\" expected as argument %d.\n", fname, pos);
    return false;
  }
  if (std::strcmp(word.get(), "quiet") != 0) {
    Scierror(999, "%s: Error, argument %d must be \"quiet\", not \"%s\".\n", fname, pos, word.get());
    return false;
  }
  return true;
}

}  // namespace

int int_vl_exec(char* fname, void* pvApiCtx) {
  // These macros return from the function themselves when the count is wrong.
  CheckInputArgument(pvApiCtx, 1, 2);
  CheckOutputArgument(pvApiCtx, 0, 1);
  SciString text;
  if (!singleStringArgument(fname, pvApiCtx, 1, text)) return 0;
  int quiet = 0;
  if (!readQuiet(fname, pvApiCtx, 2, quiet)) return 0;
  // A null flag tells the engine that none was given, which differs from a flag of 0.
  return runText(fname, pvApiCtx, text.get(), nullptr, quiet);
}

int int_vl_problem(char* fname, void* pvApiCtx) {
  CheckInputArgument(pvApiCtx, 1, 3);
  CheckOutputArgument(pvApiCtx, 0, 1);
  SciString text;
  if (!singleStringArgument(fname, pvApiCtx, 1, text)) return 0;
  int flag = 0;
  // The word "quiet" is looked for only at position 3, so a call that wants it must also give the
  // flag.
  if (nbInputArgument(pvApiCtx) >= 2 && !readFlag(fname, pvApiCtx, flag)) return 0;
  int quiet = 0;
  if (!readQuiet(fname, pvApiCtx, 3, quiet)) return 0;
  return runText(fname, pvApiCtx, text.get(), &flag, quiet);
}

int int_vl_end(char* fname, void* pvApiCtx) {
  CheckOutputArgument(pvApiCtx, 0, 1);
  CheckInputArgument(pvApiCtx, 0, 0);
  int status = 0;
  delete_scilabana_(&status);
  if (status == 1) {
    Scierror(999, "%s: Syntax analyser already destroyed \n", fname);
    return 0;
  }
  // No input is accepted, so the result takes position 1 and holds 0.
  if (createScalarDouble(pvApiCtx, nbInputArgument(pvApiCtx) + 1, 0.0) != 0) {
    Scierror(999, "%s: Memory allocation error.\n", fname);
    return 0;
  }
  AssignOutputVariable(pvApiCtx, 1) = nbInputArgument(pvApiCtx) + 1;
  ReturnArguments(pvApiCtx);
  return 0;
}
