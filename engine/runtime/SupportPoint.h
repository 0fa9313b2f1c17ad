#pragma once
#include <array>

#include "fem/Grid.h"
#include "fem/Space.h"
#include "runtime/evalcontext.h"

// Calls f() with the context's point at the support point of degree of freedom d of s: a vertex's
// own as that vertex, any other as a point of a triangle that holds it. The statement's onTriangle
// is kept.
template <class F>
auto atSupportPoint(EvalContext& a, const Space& s, int d, F&& f) {
  const Grid& g = s.grid();
  const int onTriangle = a.onTriangle;
  if (s.element().perVertex == 1 && d < g.nv) {
    static constexpr double zero[3] = {0, 0, 0};
    const GridVertex& p = g.v[d];
    a.SetPoint(0, p.x, p.y, p.where, zero, d, -1, -1);
  } else {
    const std::array<int, 2> place = s.placeOf(d);
    const std::array<double, 2> at = s.point(d);
    a.SetPoint(0, at[0], at[1], g.t[place[0]].where, s.element().nodes[place[1]].data(), -1, -1, place[0]);
  }
  const auto v = f();
  a.onTriangle = onTriangle;
  return v;
}
