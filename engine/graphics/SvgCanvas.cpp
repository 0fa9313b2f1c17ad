/*
 * Writes fills, lines and labels as SVG elements at the end of a string the caller owns. Page
 * coordinates have y upwards, so each method subtracts y from the page height before writing it.
 * Every element carries its own colours and sizes, so the calls depend on no earlier one. Label
 * text goes through xmlEscaped, which keeps markup characters and malformed bytes from breaking
 * the document.
 */
#include "graphics/SvgCanvas.h"

#include <algorithm>
#include <cmath>

#include "graphics/NumberText.h"

namespace picture {

namespace {

// Length of the well-formed UTF-8 sequence at the start of text, 0 when it is not one.
std::size_t utf8Length(std::string_view text) {
  // The text must not be empty, since its first byte is read unchecked.
  const auto lead = static_cast<unsigned char>(text[0]);
  // The leading bits give the length: 0xC3 shifted right by 5 is 6, so two bytes are expected. A
  // continuation byte in first place matches no case and gives 0.
  const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (n == 0 || n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(text[i]) >> 6) != 2) return 0;
  return n;
}

}  // namespace

std::string xmlEscaped(std::string_view text) {
  std::string s;
  while (!text.empty()) {
    const std::size_t n = utf8Length(text);
    const char c = text[0];
    if (n == 0) {
      s += '?';  // a byte that is not UTF-8 would make the document ill-formed
      // Only one byte is skipped, so a valid character right after the bad byte is still found.
      text.remove_prefix(1);
      continue;
    }
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      // A longer sequence is copied whole. Control characters other than tab and newline are
      // dropped without a substitute.
      default:
        // Control characters are not allowed in XML 1.0 text.
        if (n > 1 || static_cast<unsigned char>(c) >= 32 || c == '\t' || c == '\n') s.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return s;
}

void SvgCanvas::coordinate(const char* name, double v) {
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  appendNumber(out_, v, 1);
  out_ += '"';
}

void SvgCanvas::color(Rgb c) {
  static const char hex[] = "0123456789abcdef";
  out_ += '#';
  for (double v : {c.r, c.g, c.b}) {
    // A component of 0.5 gives 127.5, rounded to 128 and written as 80. Clamping keeps components
    // outside 0 to 1 within two digits.
    const int byte = std::clamp(int(std::lround(v * 255)), 0, 255);
    out_ += hex[byte >> 4];
    out_ += hex[byte & 15];
  }
}

void SvgCanvas::fill(const Point* corners, int count, Rgb c) {
  // Fewer than three corners enclose no area, so nothing is written.
  if (count < 3) return;
  out_ += "<polygon points=\"";
  for (int i = 0; i < count; ++i) {
    if (i) out_ += ' ';
    appendNumber(out_, corners[i].x, 1);
    out_ += ',';
    appendNumber(out_, height_ - corners[i].y, 1);
  }
  // A stroke of the fill colour hides the seams anti-aliasing leaves between neighbouring pieces.
  out_ += "\" fill=\"";
  color(c);
  out_ += "\" stroke=\"";
  color(c);
  out_ += "\"/>\n";
}

void SvgCanvas::line(Point a, Point b, Rgb c, double width) {
  out_ += "<line";
  coordinate("x1", a.x);
  coordinate("y1", height_ - a.y);
  coordinate("x2", b.x);
  coordinate("y2", height_ - b.y);
  out_ += " stroke=\"";
  color(c);
  out_ += "\" stroke-width=\"";
  appendNumber(out_, width, 2);
  out_ += "\"/>\n";
}

void SvgCanvas::text(Point at, std::string_view text, double size, Rgb c, Anchor anchor) {
  out_ += "<text";
  coordinate("x", at.x);
  coordinate("y", height_ - at.y);
  out_ += " font-size=\"";
  appendNumber(out_, size, 1);
  out_ += "\" text-anchor=\"";
  out_ += anchor == Anchor::start ? "start" : anchor == Anchor::middle ? "middle" : "end";
  out_ += "\" fill=\"";
  color(c);
  out_ += "\">";
  out_ += xmlEscaped(text);
  out_ += "</text>\n";
}

}  // namespace picture
