#pragma once
#include <string>
#include <string_view>

#include "graphics/ColorScale.h"
#include "graphics/Contours.h"

namespace picture {

enum class Anchor { start, middle, end };

// Where a picture is drawn: a page of width × height units, y upwards, the origin at the lower left.
class Canvas {
public:
  virtual ~Canvas() = default;
  virtual void fill(const Point* corners, int count, Rgb color) = 0;
  virtual void line(Point a, Point b, Rgb color, double width) = 0;
  // Text on the line through at, its start, middle or end there.
  virtual void text(Point at, std::string_view text, double size, Rgb color, Anchor anchor) = 0;
};

}  // namespace picture
