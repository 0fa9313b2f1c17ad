/*
 * Copies a text out in quotes, a null pointer giving an empty pair.
 */
#include "meshio/WriteQuoted.h"

#include <cstdio>
#include <ostream>

#include "core/verbosity.h"

std::ostream& writeQuoted(std::ostream& out, const char* text) {
  out.put('"');
  int column = 1;
  for (const char* c = text ? text : ""; *c; ++c) {
    // The opening quote counts as a column, so the first mark comes after 69 characters.
    if (column == 70) {
      if (verbosity >= 0) std::fputs(" //\n", stdout);
      column = 0;
    }
    ++column;
    if (*c == '"') out.put('"');
    out.put(*c);
  }
  return out.put('"');
}
