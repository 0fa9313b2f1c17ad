#pragma once
#include <cstddef>
#include <string>

#include "lang/charsource.h"

class Analyser;
struct Iden;

// Reads the tokens after the current one without consuming or listing them: the Analyser's token and
// its place in the input are put back when the lookahead ends. For the hints of compile errors, which
// must not change what the program's listing shows.
class Lookahead {
public:
  explicit Lookahead(Analyser& a);
  ~Lookahead();
  Lookahead(const Lookahead&) = delete;
  Lookahead& operator=(const Lookahead&) = delete;

  // Reads the next token into the Analyser (symbol, curIden, tokenStart, ...); a lexical error
  // leaves as the ErrorCompile it is.
  void next();
  // The program text from offset from to offset to, each run of blanks and line ends made one blank.
  std::string text(std::size_t from, std::size_t to) const;

private:
  Analyser& a_;
  CharSource input_;
  int symbol_;
  int isWord_;
  Iden* curIden_;
  double numValue_;
  std::size_t tokenStart_;
  std::string strValue_;
};
