#pragma once
#include <string>

#include "graphics/Canvas.h"

namespace picture {

// Appends SVG elements to a document; the page's y axis is turned downwards as SVG has it.
class SvgCanvas : public Canvas {
public:
  SvgCanvas(std::string& out, double pageHeight) : out_(out), height_(pageHeight) {}
  void fill(const Point* corners, int count, Rgb color) override;
  void line(Point a, Point b, Rgb color, double width) override;
  void text(Point at, std::string_view text, double size, Rgb color, Anchor anchor) override;

private:
  void coordinate(const char* name, double v);
  void color(Rgb c);
  std::string& out_;
  double height_;
};

// The text with &, <, > and " written as character references.
std::string xmlEscaped(std::string_view text);

}  // namespace picture
