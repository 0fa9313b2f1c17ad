/*
 * Replays the borders handed in by the host into the Analyser's Frontiere when a mesh is
 * evaluated. The session keeps one hand-in order of kinds and a separate list for each kind, so
 * eval walks the order with one cursor per list. An order that names more borders than a list
 * holds ends in an execution error from at(), not in a read past its end.
 */
#include "link/hostborders.h"

#include "lang/analyser.h"
#include "core/clerror.h"
#include "link/Session.h"
#include "link/meshexchange.h"
#include "runtime/border.h"
#include "runtime/derivation.h"
#include "runtime/frontiere.h"

namespace {

// An UpdateMesh that names more borders of a kind than were handed in.
template <class T>
const T& at(const std::vector<T>& list, std::size_t i) {
  if (i >= list.size()) throw ErrorExec(Chaine("Debordement d'indice List::operator []"));
  return list[i];
}

void collect(Frontiere& f, const hostborders::CoordinateBorder& b) {
  const double* x = b.xy.data();
  // The y coordinates follow the x ones: with n = 3, x covers xy[0] to xy[2] and y covers xy[3] to
  // xy[5].
  const double* y = x + b.n;
  if (!f.step) {
    for (int i = 0; i < b.n; ++i) f.extendBox(x[i], y[i]);
    return;
  }
  int previous = -1;
  for (int i = 0; i < b.n; ++i) {
    const int p = f.addPoint(x[i], y[i], b.number) - 1;
    // Points closer than the merging tolerance are one point: no edge joins it to itself.
    if (i > 0 && p != previous) f.addEdge(previous, p, b.number);
    previous = p;
  }
  f.closeBorder();
  const int last = f.nbs() - 1;
  // With nbs() at 8, a negative k passes -7 and a k of zero or more passes 7.
  f.addBorder(b.k < 0 ? -last : last, f.nbBorders() + 1);
}

}  // namespace

double HostBorders::eval() const {
  Frontiere& f = *an->frontiere;
  const hostborders::Lists& lists = velmora::Session::current().borders;
  std::size_t expressions = 0, coordinates = 0;
  for (const int kind : lists.order) {
    if (kind == hostborders::expression)
      at(lists.expressionList, expressions++)->eval();
    else
      collect(f, at(lists.coordinateList, coordinates++));
  }
  return 0;
}

const Expr* HostBorders::d(Derivation&) const { Derivation::refuse("curves shouldn't be differentiated"); }

ESciMesh::ESciMesh(Analyser* an) : Ebuildmesh(nullptr, an, an->make<HostBorders>(an)) {}

extern "C" {

void delete_lb_lobj_() {
  hostborders::Lists& lists = velmora::Session::byDefault().borders;
  lists.order.clear();
  lists.coordinateList.clear();
}

void delete_lexp_() { velmora::Session::byDefault().borders.expressionList.clear(); }
}
