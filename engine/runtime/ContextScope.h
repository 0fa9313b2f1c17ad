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

// Saves the values of the point variables (x, y, label, nrmlx, nrmly) and gives them back on exit,
// errors included: an expression that loops over points inside another one (an integral) leaves
// the enclosing expression at its own point.
class PointScope {
public:
  explicit PointScope(Analyser& a)
      : a_(a), saved_{a.x->value[0], a.y->value[0], a.label->value[0], a.nrmlx->value[0], a.nrmly->value[0]} {}
  ~PointScope() {
    a_.x->value[0] = saved_[0];
    a_.y->value[0] = saved_[1];
    a_.label->value[0] = saved_[2];
    a_.nrmlx->value[0] = saved_[3];
    a_.nrmly->value[0] = saved_[4];
  }
  PointScope(const PointScope&) = delete;
  PointScope& operator=(const PointScope&) = delete;

private:
  Analyser& a_;
  double saved_[5];
};
