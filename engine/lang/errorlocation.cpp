#include "lang/errorlocation.h"

#include <algorithm>
#include <string>

#include "lang/analyser.h"
#include "lang/clerror.h"
#include "lang/compile_stmt.h"

namespace {
// A byte that does not start a UTF-8 character.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

Chaine errorLocation(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::size_t newline = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
  std::size_t lineEnd = text.find('\n', lineStart);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  // Padding and the line's own "\r" are not part of what the user wrote.
  while (lineEnd > lineStart && (text[lineEnd - 1] == ' ' || text[lineEnd - 1] == '\r')) --lineEnd;
  const std::size_t line = 1 + std::count(text.begin(), text.begin() + lineStart, '\n');
  // Tabs stay tabs under the line, so that the caret lines up whatever the tab width.
  std::string caret;
  std::size_t column = 1;
  for (std::size_t i = lineStart; i < offset; ++i) {
    if (continuation(text[i])) continue;
    caret += text[i] == '\t' ? '\t' : ' ';
    ++column;
  }
  const std::string lines = "at line " + std::to_string(line) + ", column " + std::to_string(column) +
                            " of the program text\n" + std::string(text.substr(lineStart, lineEnd - lineStart)) +
                            "\n" + caret + "^\n";
  return Chaine(lines.c_str());
}

const Instr* compileLocated(Analyser& a, std::string_view text) {
  try {
    return compileProgram(a);
  } catch (ErrorCompile& e) {
    e.location = errorLocation(text, e.offset >= 0 ? std::size_t(e.offset) : a.tokenStart);
    throw;
  }
}
