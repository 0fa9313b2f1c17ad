#pragma once
#include "lang/analyser.h"

// Saves the evaluation context, makes g the context's grid, and copies the saved context back on
// exit, errors included.
class ContextScope {
public:
  ContextScope(Analyser& a, Grid* g) : a_(a), saved_(a) { a.grid = g; }
  ~ContextScope() { static_cast<EvalContext&>(a_) = saved_; }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

private:
  Analyser& a_;
  EvalContext saved_;
};
