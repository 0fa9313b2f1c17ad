/*
 * Lays a picture out on a page when constructed and draws it on a canvas on request. The
 * constructor fixes the colour scale, projects the surface layers, scales the meshes to page units
 * and picks the ticks. It then runs the decorations and the title on an ExtentCanvas to measure
 * them, and shifts the layout so that the margins fit. Drawing runs the same decoration code after
 * the layers, so the page size holds for what is really drawn.
 */
#include "graphics/PictureDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "graphics/Contours.h"
#include "graphics/ExtentCanvas.h"
#include "graphics/RoundTicks.h"
#include "graphics/TextWidth.h"

namespace picture {

namespace {

// Page units are half points, as the PostScript prologue scales them.
constexpr double drawnSide = 800;  // the larger side of the meshes' extent
constexpr double pad = 16;         // white around everything drawn
constexpr double titleGap = 36;    // from the top of the rest to the title's baseline
constexpr double titleSize = 28;
constexpr double barGap = 56, barWidth = 36, barMinHeight = 360;
constexpr double textSize = 22;
constexpr double labelSize = 24;
constexpr double boundaryWidth = 4;
// The axes run along the meshes' extent this far from it, beyond the boundary labels.
constexpr double axisGap = 56, tickLength = 10, tickTextGap = 6;
// Room along an axis or the scale for each mark: the finest round step that leaves it.
constexpr double tickRoom = 110, scaleTickRoom = 80;

constexpr Rgb black{0, 0, 0};
constexpr Rgb edgeGrey{0.3, 0.3, 0.3};
constexpr Rgb cellEdgeGrey{0.2, 0.2, 0.2};
constexpr Rgb isolineGrey{0.1, 0.1, 0.1};
constexpr Rgb labelRed{0.6, 0.05, 0.05};
constexpr Rgb floorGrey{0.45, 0.45, 0.45};
constexpr Rgb axisGrey{0.25, 0.25, 0.25};

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// The shading a layer gets: its own when it has one value per vertex or per triangle as that asks.
Shading shadingOf(const Layer& l) {
  const std::size_t expected = l.shading == Shading::triangles ? l.mesh.triangles.size() / 3 : l.mesh.x.size();
  // A wrong number of values falls back to the bare mesh, so the drawing methods may index values
  // by vertex or triangle without a check.
  return l.values.size() == expected ? l.shading : Shading::edges;
}

bool showsValues(const Layer& l) { return shadingOf(l) != Shading::edges; }

// The range the picture gives, or else that of its layers' finite values.
ColorScale scaleOf(const Picture& p) {
  // A range with one end missing or reversed is ignored as a whole; equal ends are accepted and
  // give a flat scale.
  if (finite(p.low, p.high) && p.low <= p.high) return {p.low, p.high};
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const Layer& l : p.layers)
    if (showsValues(l))
      for (double v : l.values)
        if (std::isfinite(v)) {
          low = std::min(low, v);
          high = std::max(high, v);
        }
  // Without a finite value this is still (infinity, -infinity), a reversed range, which ColorScale
  // takes as flat.
  return {low, high};
}

// Every side of the triangles once, as ordered vertex pairs.
std::vector<std::pair<int, int>> sidesOf(const MeshArrays& m) {
  std::vector<std::pair<int, int>> sides;
  sides.reserve(m.triangles.size());
  for (int t = 0; t < m.triangleCount(); ++t)
    for (int i = 0; i < 3; ++i) {
      const int a = m.triangles[3 * t + i], b = m.triangles[3 * t + (i + 1) % 3];
      // Smaller number first, so that a side met as (2,5) in one triangle and (5,2) in its
      // neighbour becomes the same pair.
      sides.emplace_back(std::min(a, b), std::max(a, b));
    }
  // unique removes only adjacent duplicates, hence the sort.
  std::sort(sides.begin(), sides.end());
  sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
  return sides;
}

}  // namespace

PictureDrawing::PictureDrawing(const Picture& p) : picture_(p), scale_(scaleOf(p)) {
  // Views are stored for surface layers only, in layer order; placed and draw find a layer's view
  // by counting the surfaces before it. They must exist before the extent loop below, which calls
  // placed.
  for (const Layer& l : p.layers)
    if (shadingOf(l) == Shading::surface) views_.push_back(viewSurface(l.mesh, l.values, scale_));
  double xmin = std::numeric_limits<double>::infinity(), xmax = -xmin, ymin = xmin, ymax = xmax;
  for (std::size_t k = 0; k < p.layers.size(); ++k) {
    showsValues_ = showsValues_ || showsValues(p.layers[k]);
    // A surface's page position is a projection, not a coordinate: no axes for it.
    axes_ = axes_ && shadingOf(p.layers[k]) != Shading::surface;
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
  // With no finite vertex xmin stays above xmax, and an extent can overflow to infinity. Returning
  // here leaves the page size unset, which draw takes as nothing to draw.
  if (!(xmin <= xmax) || !std::isfinite(extent)) return;  // nothing that can be drawn
  // The larger side becomes 800 units: a mesh 2 by 1 gets factor 400 and covers 800 by 400. An
  // extent of 0, all vertices at one point, would divide by zero.
  factor_ = extent > 0 ? drawnSide / extent : 1;
  xmin_ = xmin;
  ymin_ = ymin;
  drawnWidth_ = (xmax - xmin) * factor_;
  drawnHeight_ = (ymax - ymin) * factor_;
  barHeight_ = showsValues_ ? std::max(drawnHeight_, barMinHeight) : 0;
  // Mesh and colour bar are centred on each other vertically: a mesh 200 high beside a bar of 360
  // starts at 80, the bar at 0.
  const double content = std::max(drawnHeight_, barHeight_);
  bottom_ = (content - drawnHeight_) / 2;
  barBottom_ = (content - barHeight_) / 2;
  barLeft_ = drawnWidth_ + barGap;
  if (axes_) {
    // One step on both axes, as the meshes have one scale; the shorter axis gets one of its own when
    // that step leaves it fewer than two marks (one mark does not show a scale) and it has room for two.
    const bool wide = drawnWidth_ >= drawnHeight_;
    // References into the members, so the rules below are written once for wide and for tall
    // pictures; along is the longer axis.
    RoundTicks& along = wide ? xTicks_ : yTicks_;
    RoundTicks& across = wide ? yTicks_ : xTicks_;
    const double alongLow = wide ? xmin : ymin, alongHigh = wide ? xmax : ymax;
    const double acrossLow = wide ? ymin : xmin, acrossHigh = wide ? ymax : xmax;
    // A longer side of 800 leaves room for 800 / 110, that is 7 marks; a side of 400 for 3.
    const int alongRoom = int((wide ? drawnWidth_ : drawnHeight_) / tickRoom);
    const int acrossRoom = int((wide ? drawnHeight_ : drawnWidth_) / tickRoom);
    along = roundTicks(alongLow, alongHigh, alongRoom);
    across = ticksOfStep(acrossLow, acrossHigh, along.step);
    if (across.values.size() < 2 && acrossRoom >= 2) across = roundTicks(acrossLow, acrossHigh, acrossRoom);
    // Last resort for a short axis on which no multiple of the step falls: ask for a single mark.
    if (across.values.empty()) across = roundTicks(acrossLow, acrossHigh, 1);
  }
  if (showsValues_ && !scale_.flat()) scaleTicks_ = roundTicks(scale_.low(), scale_.high(), int(barHeight_ / scaleTickRoom));

  // The page is what the drawing covers: measured with everything but the meshes themselves, which
  // stay inside their extent and half the boundary's width.
  ExtentCanvas e;
  const double reach = boundaryWidth / 2;
  e.add(-reach, bottom_ - reach, drawnWidth_ + reach, bottom_ + drawnHeight_ + reach);
  // Measured at the provisional position, which is enough because the shift below moves everything
  // by the same amount.
  drawDecorations(e);
  // The title goes above the highest decoration, so its place is known only once the others are
  // measured, and it is added to the box afterwards.
  titleAt_ = {(e.xmin + e.xmax) / 2, e.ymax + titleGap};
  drawTitle(e);
  const double dx = pad - e.xmin, dy = pad - e.ymin;
  // All stored page positions move together, putting the left and lower ends of the box at pad.
  // The tick values are mesh coordinates and need no shift, as toPage reads left_ and bottom_ at
  // each call.
  left_ += dx;
  bottom_ += dy;
  barLeft_ += dx;
  barBottom_ += dy;
  titleAt_ = {titleAt_.x + dx, titleAt_.y + dy};
  // Even, so that the PostScript bounding box, in points, is exact.
  width_ = 2 * std::ceil((e.xmax - e.xmin + 2 * pad) / 2);
  height_ = 2 * std::ceil((e.ymax - e.ymin + 2 * pad) / 2);
}

// The mesh in the coordinates that are drawn: the projected one for a surface, the layer's own
// otherwise. The number of earlier surface layers is the index into views_.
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

// Returns false as soon as a corner is not finite, with p only partly filled, so callers must skip
// the triangle.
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
    if (!(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))) {
      // One bad corner greys the whole triangle, since no linear function can be cut into bands
      // from it.
      c.fill(p, 3, ColorScale::missing());
      continue;
    }
    pieces.clear();
    bandPieces(p, v, scale_, pieces);
    for (const BandPiece& b : pieces) c.fill(b.corners, b.count, ColorScale::color(b.band));
  }
  // The isolines take a second pass over the triangles: drawn together with the fills, a line
  // along a common side would be half covered by the neighbour filled after it.
  if (scale_.flat()) return;
  for (int t = 0; t < m.triangleCount(); ++t) {
    Point p[3];
    if (!cornersOf(m, t, p)) continue;
    const int* k = &m.triangles[3 * t];
    const double v[3] = {l.values[k[0]], l.values[k[1]], l.values[k[2]]};
    if (!(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))) continue;
    const double low = std::min({v[0], v[1], v[2]}), high = std::max({v[0], v[1], v[2]});
    // Only levels near the triangle's own bands are tried: corners in bands 3 to 5 give levels 3
    // to 6, and isoline rejects those that do not cross. Levels 0 and 20 are left out as the ends
    // of the range, not borders between bands.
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
  // After all the fills, which would otherwise cover half the width of the sides they share.
  drawEdges(m, c, cellEdgeGrey, 0.6);
}

void PictureDrawing::drawSurface(const Layer& l, const SurfaceView& v, Canvas& c) const {
  // The boundary goes first, so that the surface hides what lies beneath it.
  drawBoundary(v.mesh, c, floorGrey);
  // Each triangle is filled and outlined before the next, so a later one also covers the outlines
  // behind it. The sequence in v.order therefore decides what is visible.
  for (const int t : v.order) {
    Point p[3];
    if (!cornersOf(v.mesh, t, p)) continue;
    const int* k = &v.mesh.triangles[3 * t];
    // Not finite when any corner value is not, which gives the grey of missing values. The values
    // are the layer's, so the projected mesh must keep its vertex numbers.
    const double mean = (l.values[k[0]] + l.values[k[1]] + l.values[k[2]]) / 3;
    const Rgb base = std::isfinite(mean) ? ColorScale::color(scale_.band(mean)) : ColorScale::missing();
    // Full light keeps the colour, no light leaves 45 % of it, and 0.5 gives 0.725, so a triangle
    // turned away still shows its band.
    const double lit = 0.45 + 0.55 * v.light[t];
    const Rgb shaded{base.r * lit, base.g * lit, base.b * lit};
    c.fill(p, 3, shaded);
    const Rgb outline{shaded.r * 0.75, shaded.g * 0.75, shaded.b * 0.75};
    for (int i = 0; i < 3; ++i) c.line(p[i], p[(i + 1) % 3], outline, 0.5);
  }
}

void PictureDrawing::drawBoundary(const MeshArrays& m, Canvas& c, Rgb color) const {
  for (int e = 0; e < m.boundaryCount(); ++e) {
    const int a = m.boundary[2 * e], b = m.boundary[2 * e + 1];
    if (finite(m.x[a], m.y[a]) && finite(m.x[b], m.y[b]))
      c.line(toPage(m.x[a], m.y[a]), toPage(m.x[b], m.y[b]), color, boundaryWidth);
  }
}

// Each label once, outside the domain next to the middle of its edges, moved further out when another
// label is in the way.
void PictureDrawing::drawLabels(Canvas& c) const {
  struct Run {
    double length = 0, cx = 0, cy = 0;  // page length and length-weighted centre of the edges
  };
  struct Taken {
    double x0, y0, x1, y1;
  };
  // Shared by all layers, so labels of different meshes also avoid each other.
  std::vector<Taken> taken;
  for (const Layer& l : picture_.layers) {
    if (shadingOf(l) == Shading::surface) continue;  // its boundary lies under the surface
    const MeshArrays& m = l.mesh;
    // Ordered by label, so the labels are placed, and give way to each other, in the same order on
    // every run.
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
      // Edges labelled 0 get no text.
      if (m.boundaryLabels[e] == 0 || !ends(e, a, b)) continue;
      Run& r = runs[m.boundaryLabels[e]];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      r.length += len;
      // Weighting by length keeps the centre independent of how finely the boundary is divided.
      r.cx += len * (a.x + b.x) / 2;
      r.cy += len * (a.y + b.y) / 2;
    }
    for (auto& [label, r] : runs) {
      if (!(r.length > 0)) continue;
      r.cx /= r.length;
      r.cy /= r.length;
      // The centre itself may lie far from the boundary, for a closed circle in its middle, so the
      // label is attached to the edge whose middle is nearest. On a tie the first edge stays.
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
      if (!(len > 0)) continue;
      // The domain lies on the left of the edge: its right is outside.
      const double nx = (bb.y - ba.y) / len, ny = -(bb.x - ba.x) / len;
      const std::string text = std::to_string(label);
      const double w = textWidth(text, labelSize);
      Point at;
      Taken box{};
      // Tries distances 24, 42, 60, 78, 96 and 114 from the edge. If none is free the last one is
      // used, so a label may overlap but is not dropped.
      for (int step = 0; step < 6; ++step) {
        const double out = labelSize * (1 + 0.75 * step);
        // The baseline is lowered by a third of the text size to centre the figures roughly on the
        // point.
        at = {(ba.x + bb.x) / 2 + nx * out, (ba.y + bb.y) / 2 + ny * out - labelSize / 3};
        box = {at.x - w / 2 - 2, at.y - textDescent * labelSize, at.x + w / 2 + 2, at.y + textAscent * labelSize};
        const bool free = std::none_of(taken.begin(), taken.end(), [&](const Taken& t) {
          // Strict comparisons: boxes that merely touch do not count as overlapping.
          return box.x0 < t.x1 && t.x0 < box.x1 && box.y0 < t.y1 && t.y0 < box.y1;
        });
        if (free) break;
      }
      taken.push_back(box);
      c.text(at, text, labelSize, labelRed, Anchor::middle);
    }
  }
}

void PictureDrawing::drawAxes(Canvas& c) const {
  const double y = bottom_ - axisGap, x = left_ - axisGap;
  c.line({left_, y}, {left_ + drawnWidth_, y}, axisGrey, 1.5);
  for (const double v : xTicks_.values) {
    const double at = toPage(v, ymin_).x;
    c.line({at, y}, {at, y - tickLength}, axisGrey, 1.5);
    // The baseline lies a full ascent below the gap, so the top of the text, not its baseline,
    // keeps the distance from the tick.
    c.text({at, y - tickLength - tickTextGap - textAscent * textSize}, tickText(v, xTicks_.step), textSize, black,
           Anchor::middle);
  }
  c.line({x, bottom_}, {x, bottom_ + drawnHeight_}, axisGrey, 1.5);
  for (const double v : yTicks_.values) {
    const double at = toPage(xmin_, v).y;
    c.line({x, at}, {x - tickLength, at}, axisGrey, 1.5);
    c.text({x - tickLength - tickTextGap, at - textSize / 3}, tickText(v, yTicks_.step), textSize, black,
           Anchor::end);
  }
}

void PictureDrawing::drawScale(Canvas& c) const {
  const double x0 = barLeft_, x1 = x0 + barWidth;
  // A flat scale has a single box in the colour that its one value gets in the mesh.
  const int bands = scale_.flat() ? 1 : ColorScale::bands;
  for (int k = 0; k < bands; ++k) {
    // The top of band k is computed just as the bottom of band k + 1, so the boxes meet without a
    // gap.
    const double y0 = barBottom_ + barHeight_ * k / bands, y1 = barBottom_ + barHeight_ * (k + 1) / bands;
    const Point box[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    c.fill(box, 4, ColorScale::color(scale_.flat() ? scale_.band(scale_.low()) : k));
  }
  const Point corners[4] = {{x0, barBottom_}, {x1, barBottom_}, {x1, barBottom_ + barHeight_}, {x0, barBottom_ + barHeight_}};
  for (int i = 0; i < 4; ++i) c.line(corners[i], corners[(i + 1) % 4], black, 1.5);
  const auto tick = [&](double y, const std::string& text) {
    c.line({x1, y}, {x1 + 8, y}, black, 1.5);
    c.text({x1 + 14, y - textSize / 3}, text, textSize, black, Anchor::start);
  };
  // Must return before the loop below, which divides by the width of the range.
  if (scale_.flat()) return tick(barBottom_ + barHeight_ / 2, tickText(scale_.low(), 0));
  for (const double v : scaleTicks_.values)
    tick(barBottom_ + barHeight_ * (v - scale_.low()) / (scale_.high() - scale_.low()), tickText(v, scaleTicks_.step));
}

// Runs in the constructor to measure and in draw to paint, so anything added here is counted in
// the page size by itself.
void PictureDrawing::drawDecorations(Canvas& c) const {
  drawLabels(c);
  if (axes_) drawAxes(c);
  if (showsValues_) drawScale(c);
}

void PictureDrawing::drawTitle(Canvas& c) const {
  if (!picture_.title.empty()) c.text(titleAt_, picture_.title, titleSize, black, Anchor::middle);
}

void PictureDrawing::draw(Canvas& c) const {
  // The constructor found nothing that can be drawn and set no page size.
  if (width_ == 0) return;
  std::size_t view = 0;
  for (const Layer& l : picture_.layers) {
    switch (shadingOf(l)) {
      case Shading::edges: drawEdges(l.mesh, c, edgeGrey, 1); break;
      case Shading::vertices: drawBands(l, c); break;
      case Shading::triangles: drawCells(l, c); break;
      // continue skips the boundary call below, since drawSurface has drawn its own beneath the
      // triangles. The index advances only here, matching the order in which views_ was filled.
      case Shading::surface: drawSurface(l, views_[view++], c); continue;
    }
    drawBoundary(l.mesh, c, black);
  }
  // Decorations follow all the layers, so that no fill of a later mesh covers a label.
  drawDecorations(c);
  drawTitle(c);
}

}  // namespace picture
