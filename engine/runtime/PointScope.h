#pragma once
#include "lang/analyser.h"
#include "lang/iden.h"

// Saves the values of the point variables (x, y, label, nrmlx, nrmly) and puts them back on exit,
// errors included. The evaluation context holds only the names of these variables, so an
// expression that samples points of its own (an integral) needs this to leave its caller's point
// as it found it: in a form such as int()(...) + on(1)(1)(u = x) the penalty must see the vertex.
class PointScope {
public:
  explicit PointScope(const Analyser& a) : names_{a.x, a.y, a.label, a.nrmlx, a.nrmly} {
    for (int i = 0; i < kCount; ++i)
      if (names_[i] && names_[i]->value) saved_[i] = names_[i]->value[0];
  }
  ~PointScope() {
    for (int i = 0; i < kCount; ++i)
      if (names_[i] && names_[i]->value) names_[i]->value[0] = saved_[i];
  }
  PointScope(const PointScope&) = delete;
  PointScope& operator=(const PointScope&) = delete;

private:
  static constexpr int kCount = 5;
  Iden* names_[kCount];
  double saved_[kCount] = {};
};
