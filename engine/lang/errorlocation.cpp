#include "lang/errorlocation.h"

#include <algorithm>
#include <string>

#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/compile_stmt.h"
#include "lang/lexer.h"

namespace {
// Characters shown on each side of the place in a long line, so that a program written on one line
// does not flood the message.
constexpr std::size_t kContext = 60;

// A byte that does not start a UTF-8 character.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characters(std::string_view t, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i) n += !continuation(t[i]);
  return n;
}

// The offset n characters after i, at most end.
std::size_t advance(std::string_view t, std::size_t i, std::size_t n, std::size_t end) {
  for (; i < end && n > 0; --n)
    do ++i;
    while (i < end && continuation(t[i]));
  return i;
}
}  // namespace

Chaine errorLocation(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::size_t newline = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
  std::size_t lineEnd = text.find('\n', lineStart);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  // Padding and the line's own "\r" are not part of what the user wrote.
  while (lineEnd > lineStart && (text[lineEnd - 1] == ' ' || text[lineEnd - 1] == '\r')) --lineEnd;
  const std::size_t at = std::min(offset, lineEnd);
  const std::size_t line = 1 + std::count(text.begin(), text.begin() + lineStart, '\n');
  const std::size_t before = characters(text, lineStart, at);
  const std::size_t from = before > kContext ? advance(text, lineStart, before - kContext, at) : lineStart;
  const std::size_t to = advance(text, at, kContext, lineEnd);
  std::string shown = from > lineStart ? "..." : "";
  // Tabs stay tabs under the line, so that the caret lines up whatever the tab width.
  std::string caret(shown.size(), ' ');
  shown += text.substr(from, to - from);
  if (to < lineEnd) shown += "...";
  for (std::size_t i = from; i < at; ++i)
    if (!continuation(text[i])) caret += text[i] == '\t' ? '\t' : ' ';
  const std::string lines = "at line " + std::to_string(line) + ", column " + std::to_string(before + 1) +
                            " of the program text\n" + shown + "\n" + caret + "^\n";
  return Chaine(lines.c_str());
}

const Instr* compileLocated(Analyser& a, std::string_view text) {
  try {
    refuseNul(text);
    return compileProgram(a);
  } catch (ErrorCompile& e) {
    e.location = errorLocation(text, e.offset >= 0 ? std::size_t(e.offset) : a.tokenStart);
    throw;
  }
}
