#include "graphics/TextWidth.h"

namespace picture {

namespace {

// Helvetica's advances in thousandths of the size, for the characters 32 to 126 of its standard
// encoding (Adobe's published metrics).
constexpr short advances[95] = {
    278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333, 278, 278,  556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 222, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
constexpr short widest = 1015;

}  // namespace

double textWidth(std::string_view text, double size) {
  long total = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    total += c >= 32 && c <= 126 ? advances[c - 32] : widest;
  }
  return total * size / 1000;
}

}  // namespace picture
