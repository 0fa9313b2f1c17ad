/*
 * Reduces each drawing call to the rectangle it covers and merges the rectangles into one box, so
 * a drawing is measured by running its ordinary drawing code on this canvas.
 */
#include "graphics/ExtentCanvas.h"

#include <algorithm>
#include <cmath>

#include "graphics/TextWidth.h"

namespace picture {

void ExtentCanvas::add(double x0, double y0, double x1, double y1) {
  // One coordinate that is not finite drops the whole rectangle, so none reaches the box.
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return;
  xmin = std::min({xmin, x0, x1});
  xmax = std::max({xmax, x0, x1});
  ymin = std::min({ymin, y0, y1});
  ymax = std::max({ymax, y0, y1});
}

void ExtentCanvas::fill(const Point* corners, int count, Rgb) {
  for (int i = 0; i < count; ++i) add(corners[i].x, corners[i].y, corners[i].x, corners[i].y);
}

void ExtentCanvas::line(Point a, Point b, Rgb, double width) {
  // Round caps reach half the width beyond each end.
  const double h = width / 2;
  add(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h);
}

void ExtentCanvas::text(Point at, std::string_view text, double size, Rgb, Anchor anchor) {
  const double w = textWidth(text, size);
  // A text 40 wide at x = 100 spans 100 to 140, 80 to 120 or 60 to 100 for start, middle and end.
  const double x0 = anchor == Anchor::start ? at.x : anchor == Anchor::middle ? at.x - w / 2 : at.x - w;
  add(x0, at.y - textDescent * size, x0 + w, at.y + textAscent * size);
}

}  // namespace picture
