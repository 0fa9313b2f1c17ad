#pragma once
#include <unordered_map>
#include <vector>

#include "mesh/ConstGeometry.h"
#include "runtime/node.h"

class Analyser;

// The boundary point list that border calls feed: points merged within a tolerance, segments
// between consecutive points of a border, one entry per border call.
class Frontiere : public Node {
public:
  static constexpr int kMaxBorders = 45;

  // Frees every array, zeroes the counts and both flags.
  void clear();
  // Index (1-based) of the first point within the tolerance of (x, y) in both coordinates, else of the
  // point appended with label. The tolerance and the box are set before the first point.
  int addPoint(double x, double y, int label);
  // Segment between 0-based point numbers; the first point's size becomes 0.66 times its length.
  void addEdge(int first, int second, int label);
  // Entry of one border call: its signed last edge and its sequence number. Refuses a 46th.
  void addBorder(int lastEdge, int sequence);
  // Extends the bounding box by a point produced while not collecting.
  void extendBox(double x, double y);
  // Gives the last point the size of the point before it.
  void closeBorder();

  // The points and segments as the geometry construction reads them; valid until the next change.
  zent::BorderData data();

  int nbp() const { return int(x.size()); }
  int nbs() const { return int(edgeLabel.size()); }
  int nbBorders() const { return nbBorders_; }

  std::vector<double> x, y;
  std::vector<int> pointLabel;
  std::vector<double> pointSize;
  std::vector<int> edges;  // two 0-based point numbers per segment
  std::vector<int> edgeLabel;
  int border[kMaxBorders][2] = {};  // last edge (negative for a negative point count), sequence number
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  double tolerance = 0;
  int initboundingbox = 0;
  int step = 0;  // nonzero: border calls collect points
  bool building = false;  // a buildmesh is running its borders; a nested one would clear them

private:
  static long long cellKey(long long i, long long j) { return i * 4000000007LL + j; }

  int nbBorders_ = 0;
  std::unordered_map<long long, std::vector<int>> cells_;  // the points by cell, to find one near another
  std::vector<int> lastEdges_;  // the first column of border, as data() hands it over
};

// The Analyser's own boundary point list, made at its first use; it is also the context's current
// one when none is set.
Frontiere& ownFrontiere(Analyser& a);
