#pragma once
#include <string>

#include "graphics/Canvas.h"

namespace picture {

// Appends PostScript drawing operators to a page whose prologue is already written.
class PostScriptCanvas : public Canvas {
public:
  explicit PostScriptCanvas(std::string& out);
  void fill(const Point* corners, int count, Rgb color) override;
  void line(Point a, Point b, Rgb color, double width) override;
  void text(Point at, std::string_view text, double size, Rgb color, Anchor anchor) override;

private:
  void point(Point p);
  void setColor(Rgb c);
  std::string& out_;
  Rgb color_{-1, -1, -1};
  double width_ = -1;
  double fontSize_ = -1;
};

}  // namespace picture
