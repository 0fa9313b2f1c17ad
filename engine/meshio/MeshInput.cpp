#include "meshio/MeshInput.h"

#include <cctype>
#include <cstdio>
#include <limits>

#include "core/RegularFile.h"
#include "core/clerror.h"
#include "core/verbosity.h"

namespace {

[[noreturn]] void raiseReadingError(std::istream&) { throw ErrorExec(Chaine("Reading Error")); }

// Set and restored around a call by its caller, so the thread's own.
thread_local ReadErrorHook readErrorHook = raiseReadingError;

// The stream state as the diagnostics number it: 1 end of file, 2 failure, 4 bad stream.
int stateFlags(const std::ios& s) {
  const std::ios::iostate st = s.rdstate();
  return ((st & std::ios::eofbit) ? 1 : 0) | ((st & std::ios::failbit) ? 2 : 0) |
         ((st & std::ios::badbit) ? 4 : 0);
}

// Words longer than this are cut: the rest of the text is read as the next word.
constexpr std::size_t maxWordLength = 1023;

template <class T> MeshInput& readValue(MeshInput& input, T& v) {
  input.skipSpace() >> v;
  // A value ending exactly at the end of the file is still a value; only a failed extraction is not.
  if (input.stream().fail()) input.reportReadError(stateFlags(input.stream()));
  return input;
}

}  // namespace

ReadErrorHook setReadErrorHook(ReadErrorHook hook) {
  ReadErrorHook previous = readErrorHook;
  readErrorHook = hook ? hook : raiseReadingError;
  return previous;
}

MeshInput::MeshInput(const char* name) : name_(name ? name : "") {
  // A device or a pipe may block or never end: the readers skip what they do not know.
  const char* kind = nullptr;
  if (!in_.open(name_, kind)) {
    if (kind) {
      std::fprintf(stderr, " Error Opening file %s (%s)\n", name_.c_str(), notRegularFile(kind).c_str());
      stopReading();
    }
    std::fprintf(stderr, " Error Opening file %s", name_.c_str());
    reportReadError(1);
  }
  opened_ = true;
  if (zent::verbosity > 4) std::printf("    Openfile : %s\n", name_.c_str());
  if (!in_.good()) reportReadError(stateFlags(in_));
}

MeshInput::MeshInput(const char* name, std::string text) : name_(name ? name : "") {
  in_.openText(std::move(text));
  opened_ = true;
}

MeshInput& MeshInput::operator>>(int& v) { return readValue(*this, v); }
MeshInput& MeshInput::operator>>(float& v) { return readValue(*this, v); }
MeshInput& MeshInput::operator>>(double& v) { return readValue(*this, v); }

std::istream& MeshInput::skipSpace() {
  bool comment = false;
  for (;;) {
    const int c = in_.get();
    if (!in_.good()) return in_;
    if (c == '\0') refuseNul();
    if (std::isspace(c)) {
      if (c == '\n' || c == '\f') {
        ++line_;
        comment = false;
      }
    } else if (!comment) {
      if (c != '#') {
        in_.unget();
        return in_;
      }
      comment = true;
    }
  }
}

void MeshInput::skipLine() { in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

std::string MeshInput::readWord() {
  std::string word;
  bool started = false;
  int quote = 0;       // the opening quote of a quoted word
  int quoteCount = 0;  // odd right after a quote character: the next character decides
  while (word.size() < maxWordLength) {
    const int c = in_.get();
    if (!in_.good()) break;
    if (c == '\0') refuseNul();
    if (std::isspace(c)) {
      if (c == '\n') ++line_;
      if (!started) continue;
      if (quote && quoteCount % 2 == 0) {
        word += static_cast<char>(c);
        continue;
      }
      break;
    }
    if (!started) {
      started = true;
      if (c == '"' || c == '\'') {
        quote = c;
        continue;
      }
    } else if (quote) {
      if (c == quote) {
        if (++quoteCount % 2 == 0) word += static_cast<char>(c);
        continue;
      }
      if (quoteCount % 2) break;
    }
    word += static_cast<char>(c);
  }
  in_.clear();
  return word;
}

int MeshInput::IsString(const char* keyword) {
  const std::istream::pos_type start = in_.tellg();
  int blanks = 0;
  int r;
  while ((r = in_.get()) == ' ') ++blanks;
  char c = in_.good() ? static_cast<char>(r) : '\0';
  if (!*keyword) return 1;
  int matched = 0;
  if (in_.good()) {
    while (c == keyword[matched]) {
      r = in_.get();
      if (!in_.good()) break;
      c = static_cast<char>(r);
      if (!keyword[++matched]) return 1;
    }
  }
  const bool trace = zent::verbosity > 9;
  if (trace) std::printf("IsString: not %s %d  putback %d :%c", keyword, blanks, matched, c);
  if (in_.good()) {
    // Back to the first character after the blanks, so that only the blanks are lost.
    in_.seekg(start + static_cast<std::streamoff>(blanks));
    if (trace)
      for (int i = matched; i-- > 0;) std::putchar(keyword[i]);
  }
  if (trace) std::puts(":");
  return 0;
}

void MeshInput::refuseNul() {
  std::fprintf(stderr, " In  file %s, a NUL byte at line %d: not a text file\n", name_.c_str(), line_);
  stopReading();
}

void MeshInput::stopReading() {
  readErrorHook(in_);
  // A hook that returns must not let the reader go on with a value it could not read.
  throw ErrorExec(Chaine("Reading Error"));
}

void MeshInput::reportReadError(int flags) {
  if (opened_) std::fprintf(stderr, " In  file %s", name_.c_str());
  std::fprintf(stderr, ", Erreur Lecture %d, good=0, bad=%d, fail=%d, eof=%d Line %d\n", flags, flags & 4,
               flags & 2, flags & 1, line_);
  if (!in_.eof()) {
    in_.clear();
    std::fputs(" the next character :", stderr);
    for (int i = 0; i < 80; ++i) {
      const int c = in_.get();
      if (!in_.good() || (c == '\n' && i >= 29)) break;
      std::fputc(c, stderr);
    }
    std::fputc('\n', stderr);
  }
  stopReading();
}
