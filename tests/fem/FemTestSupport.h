#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/vect.h"
#include "core/clerror.h"

// Runs f and expects the index check with the given expression text to stop it.
template <class F>
void expectVectAssert(F&& f, const char* expression) {
  try {
    f();
    ADD_FAILURE() << "expected the check " << expression;
  } catch (const ErrorCheck& e) {
    EXPECT_STREQ(e.expression, expression);
  }
}

// Corners of the triangles of an mx x my grid of vertices numbered row by row, every cell cut along
// its diagonal from the lower left corner.
inline A<int> gridTriangles(int mx, int my) {
  A<int> t(6 * (mx - 1) * (my - 1));
  int k = 0;
  for (int y = 0; y + 1 < my; ++y)
    for (int x = 0; x + 1 < mx; ++x) {
      const int p = y * mx + x;
      for (int v : {p, p + 1, p + mx + 1, p, p + mx + 1, p + mx}) t[k++] = v;
    }
  return t;
}

inline A<int> ints(std::initializer_list<int> v) {
  A<int> a(static_cast<int>(v.size()));
  int k = 0;
  for (int x : v) a[k++] = x;
  return a;
}
