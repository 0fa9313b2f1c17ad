#include "runtime/border.h"

#include <cmath>

#include "lang/analyser.h"
#include "core/clerror.h"
#include "runtime/derivation.h"
#include "runtime/frontiere.h"
#include "core/toint.h"

double EB::eval() const {
  const BorderDef& b = *def;
  const double a = b.start->eval();
  const double e = b.end->eval();
  const double c = count->eval();
  *b.label = double(b.number);
  if (std::isnan(c)) throw ErrorExec(Chaine(" The number of points on a border is not a number"));
  if (!(std::fabs(c) <= double(kMaxPoints)))
    throw ErrorExec(Chaine(" Too many points on a border: at most 20000"));
  int n = truncToInt(c);
  const bool reversed = n < 0;
  n = std::abs(n);
  if (n < 2) n = 2;
  const double h = (e - a) / double(n - 1);
  Frontiere& f = *an->frontiere;
  int previous = -1;
  for (int i = 0; i < n; ++i) {
    *b.t = a + double(i) * h;
    b.body->execute();
    // The generator scales the boundary points to integer coordinates.
    if (!std::isfinite(*b.x) || !std::isfinite(*b.y))
      throw ErrorExec(Chaine(" A border point is not finite"));
    if (f.step) {
      const int k = f.addPoint(*b.x, *b.y, truncToInt(*b.label)) - 1;
      // The segment ending here takes the label the body gives at its midpoint.
      *b.t = a + (double(i) - 0.5) * h;
      b.body->execute();
      // Points closer than the merging tolerance are one point: no edge joins it to itself.
      if (i > 0 && k != previous) f.addEdge(previous, k, truncToInt(*b.label));
      previous = k;
    } else {
      f.extendBox(*b.x, *b.y);
    }
  }
  if (f.step) {
    f.closeBorder();
    const int last = f.nbs() - 1;
    f.addBorder(reversed ? -last : last, f.nbBorders() + 1);
  }
  return 0;
}

const Expr* EB::d(Derivation&) const { Derivation::refuse("curves shouldn't be differentiated"); }
