#include "hostmessage.h"

#include <cstring>

namespace {
// The row under a compile error's source line: blanks, then "^".
bool caretRow(const std::string& rows) {
  const std::size_t start = rows.find_last_of('\n') + 1;  // 0 when there is a single row
  const std::size_t caret = rows.find_first_not_of(" \t", start);
  return caret != std::string::npos && caret + 1 == rows.size() && rows[caret] == '^';
}
}  // namespace

std::string hostRows(const char* engineText) {
  std::string rows;
  for (const char* c = engineText; *c; ++c)
    if (*c != '\r') rows += *c;
  while (!rows.empty() && (rows.back() == '\n' || rows.back() == ' ')) rows.pop_back();
  if (!caretRow(rows) && (rows.empty() || !std::strchr(".!?", rows.back()))) rows += '.';
  return rows;
}
