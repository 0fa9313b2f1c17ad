/*
 * Formats doubles with std::to_chars, whose longest shortest form, 24 characters, fits the buffer.
 */
#include "core/ShortestText.h"

#include <charconv>

void appendShortest(std::string& out, double v) {
  char text[32];
  out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string shortestText(double v) {
  std::string out;
  appendShortest(out, v);
  return out;
}
