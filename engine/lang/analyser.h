#pragma once
#include <cstddef>

#include "lang/iden.h"
#include "runtime/evalcontext.h"
#include "runtime/node.h"

class CVirt2;
class CharSource;
class Frontiere;
class SolveList;

// The persistent compilation and evaluation state: identifiers, everything attached to them and
// every node compiled, kept from one program text to the next.
class Analyser : public EvalContext {
public:
  explicit Analyser(CharSource* input);
  ~Analyser();
  Analyser(const Analyser&) = delete;
  Analyser& operator=(const Analyser&) = delete;

  template <class T, class... Args>
  T* make(Args&&... args) {
    return pool.make<T>(std::forward<Args>(args)...);
  }

  int nextBorder = 1;   // number given to the next border definition
  CharSource* input;    // not owned; replaced by every call
  Iden* curIden = nullptr;   // last word read
  Iden* defining = nullptr;  // function or subroutine being defined
  Iden* curMesh = nullptr;
  Frontiere* ownFrontiere = nullptr;  // made at the first border call or buildmesh
  SolveList* solveList = nullptr;     // of the last solve statement compiled
  CVirt2* power = nullptr;            // the built-in pow, kept even when its name is reassigned
  double numValue = 0;
  char strValue[256] = {};
  int symbol = -1;
  std::size_t tokenStart = 0;  // offset in the input of the current token; for the end, just after the last one
  int isWord = 0;
  IdenTable table;
  int nesting = 0;  // depth of the constructs being compiled
  int arrayDegree = 0;  // highest polynomial degree of the arrays read by the expression being compiled

private:
  void registerVocabulary();
  NodePool pool;
};

// Bounds the nesting of what is being compiled, so that deep input ends in a compile error
// instead of exhausting the stack.
class NestingGuard {
public:
  static constexpr int kMax = 200;
  explicit NestingGuard(Analyser& a);
  ~NestingGuard() { --a_.nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

private:
  Analyser& a_;
};
