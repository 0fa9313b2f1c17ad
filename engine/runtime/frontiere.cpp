/*
 * Gathers the points, edges and border entries of a boundary and lends them to the geometry
 * construction as raw pointers. The four point arrays grow together, and edges holds two numbers
 * for each entry of edgeLabel. Edges refer to points by 0-based number, so their points must be
 * added first.
 */
#include "runtime/frontiere.h"

#include <cmath>

#include "lang/analyser.h"
#include "core/clerror.h"

namespace {

// The arrays grow by 100 entries whenever their count reaches a multiple of 100.
template <class T>
void append(std::vector<T>& v, T value) {
  if (v.size() % 100 == 0) v.reserve(v.size() + 100);
  v.push_back(value);
}

template <class T>
void freeArray(std::vector<T>& v) {
  // Swapping with an empty temporary releases the memory, which clear() on a vector need not do.
  std::vector<T>().swap(v);
}

}  // namespace

void Frontiere::clear() {
  freeArray(x);
  freeArray(y);
  freeArray(pointLabel);
  freeArray(pointSize);
  freeArray(edges);
  freeArray(edgeLabel);
  freeArray(lastEdges_);
  nbBorders_ = 0;
  initboundingbox = 0;
  step = 0;
}

int Frontiere::addPoint(double px, double py, int label) {
  const int n = nbp();
  // The first match wins and keeps its own label. The comparison is strict, so with a tolerance of
  // 0 even identical points are appended separately.
  for (int i = 0; i < n; ++i)
    if (std::fabs(x[i] - px) < tolerance && std::fabs(y[i] - py) < tolerance) return i + 1;
  append(x, px);
  append(y, py);
  append(pointLabel, label);
  append(pointSize, 0.0);
  return n + 1;
}

void Frontiere::addEdge(int first, int second, int label) {
  // Two numbers are stored per segment, so 100 more segments need room for 200.
  if (edgeLabel.size() % 100 == 0) edges.reserve(edges.size() + 200);
  edges.push_back(first);
  edges.push_back(second);
  append(edgeLabel, label);
  const double dx = x[second] - x[first], dy = y[second] - y[first];
  pointSize[first] = 0.66 * std::sqrt(dx * dx + dy * dy);
}

void Frontiere::addBorder(int lastEdge, int sequence) {
  // The check comes before the write because border has rows 0 to 44 only.
  if (nbBorders_ == kMaxBorders)
    throw ErrorExec(Chaine("Too many border calls in one buildmesh: at most 45"));
  border[nbBorders_][0] = lastEdge;
  border[nbBorders_][1] = sequence;
  ++nbBorders_;
}

void Frontiere::extendBox(double px, double py) {
  // The first point sets both corners; otherwise the initial zeros would stretch the box to the
  // origin.
  if (!initboundingbox) {
    xmin = xmax = px;
    ymin = ymax = py;
    initboundingbox = 1;
    return;
  }
  xmin = std::fmin(xmin, px);
  xmax = std::fmax(xmax, px);
  ymin = std::fmin(ymin, py);
  ymax = std::fmax(ymax, py);
}

void Frontiere::closeBorder() {
  const int n = nbp();
  if (n >= 2) pointSize[n - 1] = pointSize[n - 2];
}

zent::BorderData Frontiere::data() {
  // The last edges must lie next to each other in memory, so column 0 of border is copied out.
  lastEdges_.resize(nbBorders_);
  for (int i = 0; i < nbBorders_; ++i) lastEdges_[i] = border[i][0];
  zent::BorderData d;
  d.nbp = nbp();
  d.x = x.data();
  d.y = y.data();
  d.pointRef = pointLabel.data();
  d.nbs = nbs();
  d.segments = edges.data();
  d.segmentRef = edgeLabel.data();
  d.nbsd = nbBorders_;
  d.lastEdge = lastEdges_.data();
  return d;
}

Frontiere& ownFrontiere(Analyser& a) {
  if (!a.ownFrontiere) a.ownFrontiere = a.make<Frontiere>();
  if (!a.frontiere) a.frontiere = a.ownFrontiere;
  return *a.ownFrontiere;
}
