/*
 * Joins literals and evaluated expressions into one string; a null chain yields just the suffix.
 */
#include "runtime/textpart.h"

#include "runtime/Digits.h"
#include "runtime/expr.h"

std::string buildText(const TextPart* chain, const char* suffix, int digits) {
  std::string out;
  for (const TextPart* p = chain; p; p = p->next) {
    if (p->expr) {
      out += numberText(p->expr->eval(), digits);
    } else {
      out += p->text;
    }
  }
  out += suffix;
  return out;
}
