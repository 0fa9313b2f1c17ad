#pragma once
#include <limits>

#include "graphics/Canvas.h"

namespace picture {

// Draws nothing: keeps the box that holds everything drawn on it, line widths and text included.
class ExtentCanvas : public Canvas {
public:
  void fill(const Point* corners, int count, Rgb color) override;
  void line(Point a, Point b, Rgb color, double width) override;
  void text(Point at, std::string_view text, double size, Rgb color, Anchor anchor) override;
  // Widens the box to hold the rectangle.
  void add(double x0, double y0, double x1, double y1);

  bool empty() const { return !(xmin <= xmax); }
  double xmin = std::numeric_limits<double>::infinity(), ymin = xmin;
  double xmax = -std::numeric_limits<double>::infinity(), ymax = xmax;
};

}  // namespace picture
