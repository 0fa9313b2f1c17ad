#include "lang/analyser.h"

#include "core/clerror.h"
#include "runtime/meshexpr.h"
#include "core/verbosity.h"

Analyser::Analyser(CharSource* in) : input(in) {
  verbosity = 0;
  registerVocabulary();
}

// The mesh names hold their grids' first references; the arrays in the pool hold the others.
Analyser::~Analyser() { releaseMeshGrids(table); }

NestingGuard::NestingGuard(Analyser& a) : a_(a) {
  if (a_.nesting >= kMax) throw ErrorCompile(Chaine(" Program nested too deeply"));
  ++a_.nesting;
}
