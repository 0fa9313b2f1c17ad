#include "lang/analyser.h"

#include "lang/clerror.h"
#include "runtime/verbosity.h"

Analyser::Analyser(CharSource* in) : input(in) {
  verbosity = 0;
  registerVocabulary();
}

NestingGuard::NestingGuard(Analyser& a) : a_(a) {
  if (a_.nesting >= kMax) throw ErrorCompile(Chaine(" Program nested too deeply"));
  ++a_.nesting;
}
