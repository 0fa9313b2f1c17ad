/*
 * Cuts a triangle carrying a linear function into one polygon per colour band, or finds where the
 * function crosses a level. bandPieces takes the bands of the smallest and largest value and, for
 * each band between, has clip trim the triangle from below and then from above. isoline
 * interpolates along the sides by itself.
 */
#include "graphics/Contours.h"

#include <algorithm>

namespace picture {

namespace {

struct Corner {
  Point p;
  double v;
};

// Keeps the part of the polygon where sign·(v − level) ≥ 0; a polygon of n corners gives at most n + 1.
int clip(const Corner* in, int n, double level, double sign, Corner* out) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Corner& a = in[i];
    const Corner& b = in[(i + 1) % n];
    const double fa = sign * (a.v - level), fb = sign * (b.v - level);
    if (fa >= 0) out[m++] = a;
    if ((fa >= 0) != (fb >= 0)) {
      // The signs differ, so the divisor is not zero: values 1 and 3 cut at 2.5 give -1.5 / -2 =
      // 0.75.
      const double t = fa / (fa - fb);
      out[m++] = {{a.p.x + t * (b.p.x - a.p.x), a.p.y + t * (b.p.y - a.p.y)}, level};
    }
  }
  return m;
}

}  // namespace

void bandPieces(const Point (&p)[3], const double (&v)[3], const ColorScale& s, std::vector<BandPiece>& pieces) {
  const int first = s.band(std::min({v[0], v[1], v[2]}));
  const double top = std::max({v[0], v[1], v[2]});
  int last = s.band(top);
  // A maximum on a level only touches the band above it.
  if (last > first && s.level(last) >= top) --last;
  if (first == last) {
    pieces.push_back({first, 3, {p[0], p[1], p[2]}});
    return;
  }
  const Corner triangle[3] = {{p[0], v[0]}, {p[1], v[1]}, {p[2], v[2]}};
  for (int k = first; k <= last; ++k) {
    Corner above[4], inside[5];
    int n = 3;
    const Corner* from = triangle;
    if (k > first) {
      n = clip(from, n, s.level(k), 1, above);
      from = above;
    }
    if (k < last) {
      n = clip(from, n, s.level(k + 1), -1, inside);
      from = inside;
    }
    // A triangle that only touches the band leaves too few corners to fill.
    if (n < 3) continue;
    BandPiece piece{k, n, {}};
    for (int i = 0; i < n; ++i) piece.corners[i] = from[i].p;
    pieces.push_back(piece);
  }
}

bool isoline(const Point (&p)[3], const double (&v)[3], double level, Point& a, Point& b) {
  Point* ends[2] = {&a, &b};
  int found = 0;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const double fi = v[i] - level, fj = v[j] - level;
    if ((fi >= 0) == (fj >= 0)) continue;
    const double t = fi / (fi - fj);
    if (found < 2) *ends[found] = {p[i].x + t * (p[j].x - p[i].x), p[i].y + t * (p[j].y - p[i].y)};
    ++found;
  }
  // Sign changes around a closed triangle come in pairs, so found is 0 or 2.
  return found == 2;
}

}  // namespace picture
