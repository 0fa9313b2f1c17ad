#pragma once
#include <charconv>
#include <string>

namespace picture {

// Appends v with the given decimals, whatever the locale, without a trailing ".0…".
inline void appendNumber(std::string& out, double v, int decimals) {
  char text[64];
  char* end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr;
  if (decimals > 0) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  if (end - text == 2 && text[0] == '-' && text[1] == '0') {
    out += '0';
    return;
  }
  out.append(text, end);
}

}  // namespace picture
