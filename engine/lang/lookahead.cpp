/*
 * Lets the parser read ahead and then return: the constructor saves the input position and current
 * token, and the destructor restores them. Words first met meanwhile stay in the name table.
 */
#include "lang/lookahead.h"

#include <cstring>

#include "lang/analyser.h"
#include "lang/lexer.h"

Lookahead::Lookahead(Analyser& a)
    : a_(a),
      input_(*a.input),
      symbol_(a.symbol),
      isWord_(a.isWord),
      curIden_(a.curIden),
      numValue_(a.numValue),
      tokenStart_(a.tokenStart),
      strValue_(a.strValue) {}

Lookahead::~Lookahead() {
  *a_.input = input_;
  a_.symbol = symbol_;
  a_.isWord = isWord_;
  a_.curIden = curIden_;
  a_.numValue = numValue_;
  a_.tokenStart = tokenStart_;
  std::memcpy(a_.strValue, strValue_.c_str(), strValue_.size() + 1);
}

void Lookahead::next() { readSymbol(a_); }

// Joins each run of blanks into one space and trims both ends: " a \n b " gives "a b".
std::string Lookahead::text(std::size_t from, std::size_t to) const {
  std::string t;
  for (const char c : a_.input->between(from, to)) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    if (!blank)
      t += c;
    else if (!t.empty() && t.back() != ' ')
      t += ' ';
  }
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}
