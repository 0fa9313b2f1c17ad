#pragma once
#include <string>

#include "runtime/node.h"

class Expr;

// One element of a chain of texts and numbers (printed lines, file names): a literal or an expression.
class TextPart : public Node {
public:
  explicit TextPart(std::string text) : text(std::move(text)) {}
  explicit TextPart(const Expr* expr) : expr(expr) {}
  TextPart* next = nullptr;
  std::string text;
  const Expr* expr = nullptr;  // when set, the part is the expression's value
};

// The chain's texts in order, each expression's value with that many significant digits (see
// runtime/Digits.h), then the suffix.
std::string buildText(const TextPart* chain, const char* suffix = "", int digits = 6);
