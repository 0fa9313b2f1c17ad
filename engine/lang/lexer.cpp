/*
 * Cuts the program text into tokens and leaves the current one in the Analyser's fields.
 * readSymbol skips blanks and comments, then lets the first character choose the reader for a
 * number, word, string or punctuation. nextSymbol adds the listing, and expect checks the current
 * token before moving on, so the parser always works on a token that is already read.
 */
#include "lang/lexer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lang/analyser.h"
#include "lang/charsource.h"
#include "core/clerror.h"
#include "lang/token.h"
#include "core/verbosity.h"

namespace {
constexpr int kEnd = CharSource::kEnd;
// Bounds words and strings. readString adds a zero after the text, so strValue must hold 256
// bytes.
constexpr std::size_t kMaxText = 255;

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isPrintable(int c) { return c >= 0x20 && c <= 0x7E; }

[[noreturn]] void fail(const char* message) { throw ErrorCompile(Chaine(message)); }

// Skips blanks and comments; returns the first character of the token, consumed, and its offset in
// start (the start of an unterminated comment, which fails).
int skipToToken(CharSource& in, std::size_t& start) {
  for (;;) {
    while (isSpace(in.peek())) in.get();
    // Set again on each round, so it ends at the token itself, or at the opening slash of a
    // comment that never closes.
    start = in.offset();
    int c = in.get();
    if (c != '/') return c;
    if (in.peek() == '/') {
      do c = in.get();
      while (c != '\n' && c != '\r' && c != kEnd);
    } else if (in.peek() == '*') {
      in.get();
      int prev = 0;
      for (;;) {
        c = in.get();
        if (c == kEnd) fail(" Unterminated comment");
        if (prev == '*' && c == '/') break;
        prev = c;
      }
    } else {
      return c;
    }
  }
}

void appendDigits(CharSource& in, std::string& s) {
  while (isDigit(in.peek())) s += static_cast<char>(in.get());
}

// The number starts with a digit, so .5 is not one, while "12." is. A sign is a separate token.
double readNumber(CharSource& in, int first) {
  std::string s(1, static_cast<char>(first));
  appendDigits(in, s);
  if (in.peek() == '.') {
    s += static_cast<char>(in.get());
    appendDigits(in, s);
  }
  if (in.peek() == 'e' || in.peek() == 'E') {
    // Only an exponent with digits belongs to the number: in 2else the e starts a word.
    CharSource probe = in;
    // The probe is a copy, so in does not move. For 2e-3 it passes e and -, finds 3, and the
    // exponent is read; for 2else it finds l, and the e is left for the next token.
    probe.get();
    if (probe.peek() == '+' || probe.peek() == '-') probe.get();
    if (isDigit(probe.peek())) {
      s += static_cast<char>(in.get());
      if (in.peek() == '+' || in.peek() == '-') s += static_cast<char>(in.get());
      appendDigits(in, s);
    }
  }
  return std::strtod(s.c_str(), nullptr);
}

int readWord(Analyser& a, int first) {
  std::string w(1, static_cast<char>(first));
  for (int c = a.input->peek(); isLetter(c) || isDigit(c) || c == '_'; c = a.input->peek()) {
    if (w.size() == kMaxText) fail("Identifier too long");
    w += static_cast<char>(a.input->get());
  }
  // Reading an unknown word adds it to the table as a new name, even before anything defines it.
  a.curIden = a.table.enregistre(w);
  a.isWord = 1;
  return a.curIden->type == Iden::motcle ? a.curIden->token : tkIdent;
}

// Starts after the opening quote. There are no escapes, and a line break or other unprintable byte
// stops the loop and fails as a missing closing quote. The buffer is reused by the next string, so
// callers copy it before moving on.
void readString(Analyser& a) {
  std::size_t n = 0;
  for (int c = a.input->peek(); isPrintable(c) && c != '"'; c = a.input->peek()) {
    if (n == kMaxText) fail("String too long");
    a.strValue[n++] = static_cast<char>(a.input->get());
  }
  a.strValue[n] = '\0';
  if (a.input->get() != '"') fail("End of String could not be found");
}

// Punctuation; two-character operators take a following '='.
int readPunctuation(CharSource& in, int c) {
  // Consumes the = only when it follows directly: <= is one token, < = are two.
  auto withEqual = [&in](int single, int twice) {
    if (in.peek() != '=') return single;
    in.get();
    return twice;
  };
  switch (c) {
    case '(': return tkLParen;
    case ')': return tkRParen;
    case '{': return tkLBrace;
    case '}': return tkRBrace;
    case '+': return tkPlus;
    case '-': return tkMinus;
    case '*': return tkStar;
    case '/': return tkSlash;
    case '^': return tkCaret;
    case ',': return tkComma;
    case ';': return tkSemicolon;
    case ':': return tkColon;
    case '~': return tkTilde;
    case '<': return withEqual(tkLess, tkLessEq);
    case '>': return withEqual(tkGreater, tkGreaterEq);
    case '=': return withEqual(tkAssign, tkEqual);
    case '!':
      if (in.peek() == '=') {
        in.get();
        return tkDifferent;
      }
      break;
    case '&':
    case '|':
      if (in.peek() == c) {
        in.get();
        return c == '&' ? tkAnd : tkOr;
      }
      break;
  }
  // Also reached by a lone !, & or |, which break out of the switch.
  fail(" Unexpected character");
}

void list(const Analyser& a) {
  switch (a.symbol) {
    case tkEnd: return;
    case tkNumber: std::printf("%g", static_cast<double>(a.numValue)); break;
    case tkIdent: std::fputs(a.curIden->name.c_str(), stdout); break;
    case tkString: std::printf("\"%s\"", a.strValue); break;
    default: std::fputs(tokenName(a.symbol), stdout);
  }
  if (a.symbol == tkSemicolon) std::fputc('\n', stdout);
}
}  // namespace

void readSymbol(Analyser& a) {
  a.isWord = 0;
  CharSource& in = *a.input;
  const std::size_t previousEnd = in.offset();
  // Writes straight into a.tokenStart, so that an error thrown while skipping already has its
  // place.
  int c = skipToToken(in, a.tokenStart);
  if (c == kEnd) {
    // At the end of the text, errors point just behind the last token and not behind trailing
    // blanks or comments.
    a.tokenStart = previousEnd;
    a.symbol = tkEnd;
  } else if (isDigit(c)) {
    a.numValue = readNumber(in, c);
    a.symbol = tkNumber;
  } else if (isLetter(c)) {
    a.symbol = readWord(a, c);
  } else if (c == '"') {
    readString(a);
    a.symbol = tkString;
  } else {
    a.symbol = readPunctuation(in, c);
  }
}

void nextSymbol(Analyser& a) {
  readSymbol(a);
  if (verbosity >= 0) list(a);
}

// Checks the form only: a keyword passes too.
bool isIdentifier(std::string_view text) {
  if (text.empty() || text.size() > kMaxText || !isLetter(static_cast<unsigned char>(text[0]))) return false;
  for (const char c : text)
    if (!isLetter(static_cast<unsigned char>(c)) && !isDigit(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

void refuseNul(std::string_view text) {
  // Columns count bytes here, whereas errorLocation counts characters.
  int line = 1, column = 1;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const int c = static_cast<unsigned char>(text[at]);
    if (c == 0xFF) return;
    if (c == 0) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "NUL character in the program text at line %d, column %d", line, column);
      throw ErrorCompile(Chaine(buf), at);
    }
    if (c == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

void expect(Analyser& a, int t) {
  // On failure the token stays current, and the message names the token found, not the one wanted.
  if (a.symbol != t) throw ErrorCompile(Chaine("Unexpected symbol: ") + Chaine(tokenName(a.symbol)));
  nextSymbol(a);
}
