/*
 * Joins a chain of literal and computed parts into one string, evaluating its expressions in chain
 * order at each call.
 */
#include "runtime/textpart.h"

#include <cstdio>

#include "runtime/expr.h"

std::string buildText(const TextPart* chain, const char* suffix) {
  std::string out;
  for (const TextPart* p = chain; p; p = p->next) {
    if (p->expr) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", static_cast<double>(p->expr->eval()));
      out += buf;
    } else {
      out += p->text;
    }
  }
  out += suffix;
  return out;
}
