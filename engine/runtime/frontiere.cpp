/*
 * Gathers the points and segments of a boundary and lends them to the geometry construction as
 * plain pointers. Points are hashed into square cells, so addPoint looks for a near duplicate in
 * nine cells instead of the whole list. It returns a 1-based index, while addEdge takes 0-based
 * numbers and reads the coordinates already stored for them. The cells depend on the tolerance and
 * the box's low corner, so neither may change while points are held.
 */
#include "runtime/frontiere.h"

#include <algorithm>
#include <cmath>

#include "lang/analyser.h"
#include "core/clerror.h"

namespace {

template <class T>
void freeArray(std::vector<T>& v) {
  // The swap with an empty vector gives the memory back, which clear() on the vector need not do.
  std::vector<T>().swap(v);
}

// Cells twice the tolerance wide: a point within the tolerance of another lies in its cell or in one
// of the eight around it, whatever the rounding. Far outside the box, cells are clamped together.
long long cellOf(double p, double low, double tolerance) {
  // The clamp also keeps cellKey in range: 1e9 * 4000000007 is about 4e18, below the 64-bit limit
  // of about 9.2e18, and the factor exceeds the span of j, so no two cells share a key.
  return std::llround(std::clamp(std::floor((p - low) / (2 * tolerance)), -1e9, 1e9));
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
  std::unordered_map<long long, std::vector<int>>().swap(cells_);
  nbBorders_ = 0;
  initboundingbox = 0;
  step = 0;
}

int Frontiere::addPoint(double px, double py, int label) {
  const int n = nbp();
  long long key = 0;
  if (tolerance > 0) {
    const long long cx = cellOf(px, xmin, tolerance), cy = cellOf(py, ymin, tolerance);
    // The value n means none found; keeping the smallest match makes the result independent of the
    // order in which cells are visited.
    int first = n;
    for (long long i = cx - 1; i <= cx + 1; ++i)
      for (long long j = cy - 1; j <= cy + 1; ++j)
        if (const auto cell = cells_.find(cellKey(i, j)); cell != cells_.end())
          for (const int k : cell->second)
            if (k < first && std::fabs(x[k] - px) < tolerance && std::fabs(y[k] - py) < tolerance) first = k;
    if (first < n) return first + 1;
    key = cellKey(cx, cy);
  }
  x.push_back(px);
  y.push_back(py);
  pointLabel.push_back(label);
  pointSize.push_back(0.0);
  if (tolerance > 0) cells_[key].push_back(n);
  return n + 1;
}

void Frontiere::addEdge(int first, int second, int label) {
  edges.push_back(first);
  edges.push_back(second);
  edgeLabel.push_back(label);
  const double dx = x[second] - x[first], dy = y[second] - y[first];
  pointSize[first] = 0.66 * std::sqrt(dx * dx + dy * dy);
}

void Frontiere::addBorder(int lastEdge, int sequence) {
  if (nbBorders_ == kMaxBorders)
    throw ErrorExec(Chaine("Too many border calls in one buildmesh: at most 45"));
  border[nbBorders_][0] = lastEdge;
  border[nbBorders_][1] = sequence;
  ++nbBorders_;
}

void Frontiere::extendBox(double px, double py) {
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
  // The last edges alternate with sequence numbers in border, so they are copied into a contiguous
  // member array that outlives this call.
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
  // A current list that is already set stays current, even if it is another one.
  if (!a.frontiere) a.frontiere = a.ownFrontiere;
  return *a.ownFrontiere;
}
