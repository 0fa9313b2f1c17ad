/*
 * Turns a picture into drawing calls on a canvas. The constructor builds the colour scale first,
 * because the surface views need it, then measures the placed meshes and derives the world-to-page
 * factor, the colour bar and the page size from their extent. draw only reads that layout: the
 * layers go down in order, then the labels, the scale and the title on top. Both phases ask
 * shadingOf how to treat a layer, so the views stored by the constructor match the surfaces met
 * while drawing.
 */
#include "graphics/PictureDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "graphics/Contours.h"

namespace picture {

namespace {

// Page units are half points, as the PostScript prologue scales them.
constexpr double drawnSide = 800;   // the larger side of the meshes' extent
// A label's anchor lies up to 24 + 8 = 32 units below its edge, so the margin must stay larger
// than that.
constexpr double margin = 48;       // room around the meshes for the boundary labels
constexpr double titleBand = 56;
constexpr double titleSize = 28;
constexpr double barGap = 40, barWidth = 36, barTextRoom = 150, barMinHeight = 360;
constexpr double textSize = 22;
constexpr double labelSize = 24;

constexpr Rgb black{0, 0, 0};
constexpr Rgb edgeGrey{0.3, 0.3, 0.3};
constexpr Rgb cellEdgeGrey{0.2, 0.2, 0.2};
constexpr Rgb isolineGrey{0.1, 0.1, 0.1};
constexpr Rgb labelRed{0.6, 0.05, 0.05};
constexpr Rgb floorGrey{0.45, 0.45, 0.45};

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// The shading a layer gets: its own when it has one value per vertex or per triangle as that asks.
Shading shadingOf(const Layer& l) {
  const std::size_t expected = l.shading == Shading::triangles ? l.mesh.triangles.size() / 3 : l.mesh.x.size();
  // The fallback to edges lets the drawing methods index values by vertex or triangle number
  // without checking the size again.
  return l.values.size() == expected ? l.shading : Shading::edges;
}

bool showsValues(const Layer& l) { return shadingOf(l) != Shading::edges; }

// The range the picture gives, or else that of its layers' finite values.
ColorScale scaleOf(const Picture& p) {
  // Equal ends are accepted and give a flat scale; a reversed or NaN range falls through to the
  // layers' values.
  if (finite(p.low, p.high) && p.low <= p.high) return {p.low, p.high};
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const Layer& l : p.layers)
    if (showsValues(l))
      for (double v : l.values)
        if (std::isfinite(v)) {
          low = std::min(low, v);
          high = std::max(high, v);
        }
  // With no finite value this is still infinity down to minus infinity, which ColorScale turns
  // into a flat scale at 0.
  return {low, high};
}

// Every side of the triangles once, as ordered vertex pairs.
std::vector<std::pair<int, int>> sidesOf(const MeshArrays& m) {
  std::vector<std::pair<int, int>> sides;
  sides.reserve(m.triangles.size());
  for (int t = 0; t < m.triangleCount(); ++t)
    for (int i = 0; i < 3; ++i) {
      const int a = m.triangles[3 * t + i], b = m.triangles[3 * t + (i + 1) % 3];
      // With the smaller number first, a side met as 3,7 in one triangle and 7,3 in its neighbour
      // becomes the same pair, which unique drops after the sort.
      sides.emplace_back(std::min(a, b), std::max(a, b));
    }
  std::sort(sides.begin(), sides.end());
  sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
  return sides;
}

// A value of the scale; rounding noise around zero, below the scale's span by far, reads 0.
std::string valueText(double v, double span) {
  // On a scale from -1 to 1, a level computed as 1e-17 prints as 0. A flat scale has span 0, so
  // its value is kept however small.
  if (std::fabs(v) < 1e-9 * span) v = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v == 0 ? 0.0 : v);  // no "-0"
  return text;
}

}  // namespace

// Only a reference to p is kept: the picture must outlive this object, and its layers must not
// change before the last draw.
PictureDrawing::PictureDrawing(const Picture& p) : picture_(p), scale_(scaleOf(p)) {
  for (const Layer& l : p.layers)
    if (shadingOf(l) == Shading::surface) views_.push_back(viewSurface(l.mesh, l.values, scale_));
  double xmin = std::numeric_limits<double>::infinity(), xmax = -xmin, ymin = xmin, ymax = xmax;
  for (std::size_t k = 0; k < p.layers.size(); ++k) {
    showsValues_ = showsValues_ || showsValues(p.layers[k]);
    // placed looks into views_, so the loop above has to finish first.
    const MeshArrays& m = placed(k);
    for (int i = 0; i < m.vertexCount(); ++i)
      if (finite(m.x[i], m.y[i])) {
        xmin = std::min(xmin, m.x[i]);
        xmax = std::max(xmax, m.x[i]);
        ymin = std::min(ymin, m.y[i]);
        ymax = std::max(ymax, m.y[i]);
      }
  }
  const double extent = std::max(xmax - xmin, ymax - ymin);
  // With no finite vertex xmin is still infinity. Returning here leaves width_ at 0, which draw
  // takes as an empty page.
  if (!(xmin <= xmax) || !std::isfinite(extent)) return;  // nothing that can be drawn
  // A mesh 4 wide and 2 high gets factor 200 and is drawn 800 by 400. Vertices that all coincide
  // have extent 0 and take factor 1 instead of a division by zero.
  factor_ = extent > 0 ? drawnSide / extent : 1;
  xmin_ = xmin;
  ymin_ = ymin;
  drawnWidth_ = (xmax - xmin) * factor_;
  drawnHeight_ = (ymax - ymin) * factor_;
  barHeight_ = showsValues_ ? std::max(drawnHeight_, barMinHeight) : 0;
  const double content = std::max(drawnHeight_, barHeight_);
  left_ = margin;
  // The lower of mesh and bar is centred against the other: a mesh drawn 100 high beside a bar of
  // 360 starts at 48 + 130 = 178.
  bottom_ = margin + (content - drawnHeight_) / 2;
  barBottom_ = margin + (content - barHeight_) / 2;
  width_ = std::ceil(2 * margin + drawnWidth_ + (showsValues_ ? barGap + barWidth + barTextRoom : 0));
  height_ = std::ceil(2 * margin + content + (p.title.empty() ? 0 : titleBand));
}

// views_ has entries for surface layers alone, so the index is the number of surfaces before this
// layer: in surface, edges, surface, the third layer uses view 1.
const MeshArrays& PictureDrawing::placed(std::size_t layer) const {
  std::size_t view = 0;
  for (std::size_t k = 0; k < layer; ++k)
    if (shadingOf(picture_.layers[k]) == Shading::surface) ++view;
  const Layer& l = picture_.layers[layer];
  return shadingOf(l) == Shading::surface ? views_[view].mesh : l.mesh;
}

Point PictureDrawing::toPage(double x, double y) const {
  return {left_ + (x - xmin_) * factor_, bottom_ + (y - ymin_) * factor_};
}

// On false p may be partly filled, and the caller has to skip the triangle.
bool PictureDrawing::cornersOf(const MeshArrays& m, int t, Point (&p)[3]) const {
  for (int i = 0; i < 3; ++i) {
    const int v = m.triangles[3 * t + i];
    if (!finite(m.x[v], m.y[v])) return false;
    p[i] = toPage(m.x[v], m.y[v]);
  }
  return true;
}

void PictureDrawing::drawEdges(const MeshArrays& m, Canvas& c, Rgb color, double width) const {
  for (const auto& [a, b] : sidesOf(m))
    if (finite(m.x[a], m.y[a]) && finite(m.x[b], m.y[b]))
      c.line(toPage(m.x[a], m.y[a]), toPage(m.x[b], m.y[b]), color, width);
}

void PictureDrawing::drawBands(const Layer& l, Canvas& c) const {
  const MeshArrays& m = l.mesh;
  std::vector<BandPiece> pieces;
  for (int t = 0; t < m.triangleCount(); ++t) {
    Point p[3];
    if (!cornersOf(m, t, p)) continue;
    const int* k = &m.triangles[3 * t];
    const double v[3] = {l.values[k[0]], l.values[k[1]], l.values[k[2]]};
    // One bad corner greys the whole triangle, since neither the bands nor the cuts can be
    // interpolated from it.
    if (!(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))) {
      c.fill(p, 3, ColorScale::missing());
      continue;
    }
    pieces.clear();
    bandPieces(p, v, scale_, pieces);
    for (const BandPiece& b : pieces) c.fill(b.corners, b.count, ColorScale::color(b.band));
  }
  if (scale_.flat()) return;
  // The isolines need a second pass: drawn along with the fills, a line near a shared side would
  // be partly covered by the next triangle.
  for (int t = 0; t < m.triangleCount(); ++t) {
    Point p[3];
    if (!cornersOf(m, t, p)) continue;
    const int* k = &m.triangles[3 * t];
    const double v[3] = {l.values[k[0]], l.values[k[1]], l.values[k[2]]};
    if (!(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))) continue;
    const double low = std::min({v[0], v[1], v[2]}), high = std::max({v[0], v[1], v[2]});
    // Levels 0 and 20 are the ends of the range, not borders between bands, so the loop stays
    // within 1 to 19. Corners in bands 3 and 5 try levels 3 to 6, and isoline turns down those the
    // triangle does not cross.
    for (int level = std::max(scale_.band(low), 1); level <= std::min(scale_.band(high) + 1, ColorScale::bands - 1);
         ++level) {
      Point a, b;
      if (isoline(p, v, scale_.level(level), a, b)) c.line(a, b, isolineGrey, 1.2);
    }
  }
}

void PictureDrawing::drawCells(const Layer& l, Canvas& c) const {
  const MeshArrays& m = l.mesh;
  for (int t = 0; t < m.triangleCount(); ++t) {
    Point p[3];
    if (!cornersOf(m, t, p)) continue;
    const double v = l.values[t];
    c.fill(p, 3, std::isfinite(v) ? ColorScale::color(scale_.band(v)) : ColorScale::missing());
  }
  // Drawn after all the fills, which would otherwise cover half the width of each side.
  drawEdges(m, c, cellEdgeGrey, 0.6);
}

void PictureDrawing::drawSurface(const Layer& l, const SurfaceView& v, Canvas& c) const {
  // The floor outline goes first so that the surface hides the parts behind it.
  drawBoundary(v.mesh, c, floorGrey);
  // Later triangles paint over earlier ones, so this order decides what is hidden. The layer's
  // values are read with the view's vertex numbers, so the view must keep the layer's numbering.
  for (const int t : v.order) {
    Point p[3];
    if (!cornersOf(v.mesh, t, p)) continue;
    const int* k = &v.mesh.triangles[3 * t];
    const double mean = (l.values[k[0]] + l.values[k[1]] + l.values[k[2]]) / 3;
    const Rgb base = std::isfinite(mean) ? ColorScale::color(scale_.band(mean)) : ColorScale::missing();
    // Light 0 leaves 45% of the band's colour and light 1 leaves it whole.
    const double lit = 0.45 + 0.55 * v.light[t];
    const Rgb shaded{base.r * lit, base.g * lit, base.b * lit};
    c.fill(p, 3, shaded);
    const Rgb outline{shaded.r * 0.75, shaded.g * 0.75, shaded.b * 0.75};
    // Outlined at once, not in a later pass, so that triangles painted afterwards also hide these
    // lines.
    for (int i = 0; i < 3; ++i) c.line(p[i], p[(i + 1) % 3], outline, 0.5);
  }
}

void PictureDrawing::drawBoundary(const MeshArrays& m, Canvas& c, Rgb color) const {
  for (int e = 0; e < m.boundaryCount(); ++e) {
    const int a = m.boundary[2 * e], b = m.boundary[2 * e + 1];
    if (finite(m.x[a], m.y[a]) && finite(m.x[b], m.y[b]))
      c.line(toPage(m.x[a], m.y[a]), toPage(m.x[b], m.y[b]), color, 4);
  }
}

// Each label once, outside the domain next to the middle of its edges, where its edges are long enough
// to carry it and no other label is near.
void PictureDrawing::drawLabels(Canvas& c) const {
  struct Run {
    double length = 0, cx = 0, cy = 0;  // page length and length-weighted centre of the edges
  };
  // Shared by all layers, so a second layer on the same mesh does not print its labels again.
  // Within this method the name hides the member function placed.
  std::vector<Point> placed;
  for (const Layer& l : picture_.layers) {
    if (shadingOf(l) == Shading::surface) continue;  // its boundary lies under the surface
    const MeshArrays& m = l.mesh;
    std::map<int, Run> runs;
    auto ends = [&](int e, Point& a, Point& b) {
      const int i = m.boundary[2 * e], j = m.boundary[2 * e + 1];
      if (!(finite(m.x[i], m.y[i]) && finite(m.x[j], m.y[j]))) return false;
      a = toPage(m.x[i], m.y[i]);
      b = toPage(m.x[j], m.y[j]);
      return true;
    };
    for (int e = 0; e < m.boundaryCount(); ++e) {
      Point a, b;
      // Label 0 is never written, and an edge with an end that is not finite counts for nothing.
      if (m.boundaryLabels[e] == 0 || !ends(e, a, b)) continue;
      Run& r = runs[m.boundaryLabels[e]];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      r.length += len;
      r.cx += len * (a.x + b.x) / 2;
      r.cy += len * (a.y + b.y) / 2;
    }
    for (auto& [label, r] : runs) {
      if (r.length < 3 * labelSize) continue;
      // Until here cx and cy are sums weighted by length: edges of length 10 at x = 0 and 30 at x
      // = 4 give 120 / 40 = 3.
      r.cx /= r.length;
      r.cy /= r.length;
      // The centre of a curved or closed run can lie far from its edges, so the text goes to the
      // edge whose middle is nearest to it; the first one wins a tie.
      int best = -1;
      double bestDistance = 0;
      Point ba, bb;
      for (int e = 0; e < m.boundaryCount(); ++e) {
        Point a, b;
        if (m.boundaryLabels[e] != label || !ends(e, a, b)) continue;
        const double d = std::hypot((a.x + b.x) / 2 - r.cx, (a.y + b.y) / 2 - r.cy);
        if (best < 0 || d < bestDistance) {
          best = e;
          bestDistance = d;
          ba = a;
          bb = b;
        }
      }
      const double len = std::hypot(bb.x - ba.x, bb.y - ba.y);
      // An edge was found, since the run has a length, but that edge may itself have none and so
      // no normal.
      if (!(len > 0)) continue;
      // The domain lies on the left of the edge: its right is outside.
      const double nx = (bb.y - ba.y) / len, ny = -(bb.x - ba.x) / len;
      // An edge from (0, 0) to (100, 0) has normal (0, -1), which puts the text at (50, -32).
      const Point at{(ba.x + bb.x) / 2 + nx * labelSize, (ba.y + bb.y) / 2 + ny * labelSize - labelSize / 3};
      if (std::any_of(placed.begin(), placed.end(),
                      [&](Point q) { return std::hypot(q.x - at.x, q.y - at.y) < 1.5 * labelSize; }))
        continue;
      placed.push_back(at);
      c.text(at, std::to_string(label), labelSize, labelRed, Anchor::middle);
    }
  }
}

void PictureDrawing::drawScale(Canvas& c) const {
  const double x0 = left_ + drawnWidth_ + barGap, x1 = x0 + barWidth;
  const int bands = scale_.flat() ? 1 : ColorScale::bands;
  for (int k = 0; k < bands; ++k) {
    const double y0 = barBottom_ + barHeight_ * k / bands, y1 = barBottom_ + barHeight_ * (k + 1) / bands;
    const Point box[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // A flat scale is a single box in the colour that band gives its values, so the bar matches
    // the meshes.
    c.fill(box, 4, ColorScale::color(scale_.flat() ? scale_.band(scale_.low()) : k));
  }
  const Point corners[4] = {{x0, barBottom_}, {x1, barBottom_}, {x1, barBottom_ + barHeight_}, {x0, barBottom_ + barHeight_}};
  for (int i = 0; i < 4; ++i) c.line(corners[i], corners[(i + 1) % 4], black, 1.5);
  const auto tick = [&](double y, double value) {
    c.line({x1, y}, {x1 + 8, y}, black, 1.5);
    c.text({x1 + 14, y - textSize / 3}, valueText(value, scale_.high() - scale_.low()), textSize, black, Anchor::start);
  };
  if (scale_.flat()) return tick(barBottom_ + barHeight_ / 2, scale_.low());
  // Steps of 4 over 20 bands put six ticks at levels 0 to 20; the top is marked only while bands
  // is a multiple of the step.
  for (int k = 0; k <= ColorScale::bands; k += 4) tick(barBottom_ + barHeight_ * k / ColorScale::bands, scale_.level(k));
}

void PictureDrawing::draw(Canvas& c) const {
  if (width_ == 0) return;
  std::size_t view = 0;
  for (const Layer& l : picture_.layers) {
    switch (shadingOf(l)) {
      case Shading::edges: drawEdges(l.mesh, c, edgeGrey, 1); break;
      case Shading::vertices: drawBands(l, c); break;
      case Shading::triangles: drawCells(l, c); break;
      // view advances in the order the constructor stored the views. The continue belongs to the
      // loop and skips drawBoundary below, because drawSurface has already drawn the outline as
      // the floor.
      case Shading::surface: drawSurface(l, views_[view++], c); continue;
    }
    drawBoundary(l.mesh, c, black);
  }
  // Labels wait until every layer is down, so that no fill covers them.
  drawLabels(c);
  if (showsValues_) drawScale(c);
  if (!picture_.title.empty())
    c.text({width_ / 2, height_ - titleBand / 2 - titleSize / 2}, picture_.title, titleSize, black, Anchor::middle);
}

}  // namespace picture
