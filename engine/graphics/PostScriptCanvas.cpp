/*
 * Turns fills, lines and labels into PostScript text appended to a string the caller owns. The
 * constructor defines the short operators the drawing methods emit, so it runs after the prologue,
 * which has to supply C, L and S, and before any drawing. The colour, line width and font size
 * last written are remembered and written again only when they change, so nothing else may alter
 * them on the page between calls.
 */
#include "graphics/PostScriptCanvas.h"

#include "graphics/NumberText.h"

namespace picture {

PostScriptCanvas::PostScriptCanvas(std::string& out) : out_(out) {
  out_ += " /m {moveto} def /l {lineto} def /f {closepath fill} def /w {setlinewidth} def\n"
          " /Sm {moveto dup stringwidth pop -2 div 0 rmoveto show} def\n"
          " /Se {moveto dup stringwidth pop neg 0 rmoveto show} def\n"
          " 1 setlinejoin 1 setlinecap newpath\n";
}

void PostScriptCanvas::point(Point p) {
  appendNumber(out_, p.x, 1);
  out_ += ' ';
  appendNumber(out_, p.y, 1);
  out_ += ' ';
}

void PostScriptCanvas::setColor(Rgb c) {
  // The remembered colour starts at -1 in each component, so the first real colour is written.
  if (c == color_) return;
  color_ = c;
  for (double v : {c.r, c.g, c.b}) {
    appendNumber(out_, v, 3);
    out_ += ' ';
  }
  out_ += "C\n";
}

void PostScriptCanvas::fill(const Point* corners, int count, Rgb color) {
  if (count < 3) return;
  setColor(color);
  point(corners[0]);
  out_ += 'm';
  for (int i = 1; i < count; ++i) {
    out_ += ' ';
    point(corners[i]);
    out_ += 'l';
  }
  out_ += " f\n";
}

void PostScriptCanvas::line(Point a, Point b, Rgb color, double width) {
  setColor(color);
  if (width != width_) {
    width_ = width;
    appendNumber(out_, width, 2);
    out_ += " w\n";
  }
  point(a);
  point(b);
  out_ += "L\n";
}

void PostScriptCanvas::text(Point at, std::string_view text, double size, Rgb color, Anchor anchor) {
  setColor(color);
  if (size != fontSize_) {
    fontSize_ = size;
    out_ += " /Helvetica findfont ";
    appendNumber(out_, size, 1);
    out_ += " scalefont setfont\n";
  }
  out_ += '(';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '(' || c == ')' || c == '\\') {
      out_ += '\\';
      out_ += ch;
    } else if (c < 32 || c > 126) {
      // Bytes outside printable ASCII become three octal digits: 233 gives 3, 5 and 1, written
      // \351. The unsigned copy keeps the shifts from seeing a negative value.
      const char octal[] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7))};
      out_.append(octal, 4);
    } else {
      out_ += ch;
    }
  }
  out_ += ") ";
  point(at);
  out_ += anchor == Anchor::start ? "S\n" : anchor == Anchor::middle ? "Sm\n" : "Se\n";
}

}  // namespace picture
