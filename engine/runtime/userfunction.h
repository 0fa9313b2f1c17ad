#pragma once
#include <vector>

#include "runtime/function.h"

struct Iden;
class Instr;

// A function or subroutine: its body assigns the result identifier's value. Parameters are
// ordinary global numbers, stored last-first.
class FunctionDef : public Node {
public:
  FunctionDef(Iden* result, std::vector<Iden*> params, const Instr* body);
  Iden* result;
  std::vector<Iden*> params;
  const Instr* body;
  const EvalCost cost;  // of one run of the body
};

// A two-argument function made by function2; unlike FunctionDef it restores its parameters.
class CF2 : public CVirt2 {
public:
  CF2(Iden* result, Iden* first, Iden* second, const Instr* body);
  double eval(double a, double b) const override;
  const CVirt2* dx(Derivation& dv) const override;
  const CVirt2* dy(Derivation& dv) const override;
  // The same function with its body differentiated with respect to dv's variable.
  CF2* derive(Derivation& dv) const;
  Iden* result;
  Iden* first;
  Iden* second;
  const Instr* body;
};

namespace engine {
struct RunContext;
}

// Bounds how deeply calls of user functions nest at run time.
class CallDepth {
public:
  static constexpr int kMax = 64;
  CallDepth();
  ~CallDepth() { --depth_; }
  CallDepth(const CallDepth&) = delete;
  CallDepth& operator=(const CallDepth&) = delete;

private:
  friend struct engine::RunContext;
  // The running session's (runtime/RunContext.h).
  static thread_local int depth_;
};
