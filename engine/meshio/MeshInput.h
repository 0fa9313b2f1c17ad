#pragma once
#include <istream>
#include <string>

#include "core/InputFile.h"

// Called by MeshInput::reportReadError with the failed stream. The Analyser installs one that raises
// "Reading Error"; the default does the same, so a reader used on its own stops as well.
using ReadErrorHook = void (*)(std::istream&);
// Installs hook (none restores the default) and returns the previous one.
ReadErrorHook setReadErrorHook(ReadErrorHook hook);

// Text reader of every mesh file format: white space and '#' comments are skipped between values, lines
// are counted for the diagnostics, and any failed read ends the reading through reportReadError.
// The file is opened without line-end translation so that the binary formats share the stream.
class MeshInput {
public:
  explicit MeshInput(const char* name);
  // Reads text, made from the file name, in its place.
  MeshInput(const char* name, std::string text);
  MeshInput(const MeshInput&) = delete;
  MeshInput& operator=(const MeshInput&) = delete;

  std::istream& skipSpace();
  // Consumes up to and including the next line feed; the line counter is left as it is.
  void skipLine();

  // Each skips space first; a value that cannot be read goes to reportReadError.
  MeshInput& operator>>(int& v);
  MeshInput& operator>>(float& v);
  MeshInput& operator>>(double& v);

  // A plain word, or a word quoted with " or ' in which a doubled quote stands for one.
  std::string readWord();
  // 1 when keyword comes next (after blanks), consuming it and the character after it; otherwise 0,
  // leaving everything but the blanks to read.
  int IsString(const char* keyword);

  // Writes the diagnostic of a failed read (flags: 1 end of file, 2 failure, 4 bad stream) and ends
  // the reading with an ErrorExec; it never returns.
  [[noreturn]] void reportReadError(int flags);

  std::istream& stream() { return in_; }
  bool good() const { return in_.good(); }
  int line() const { return line_; }
  // Null when the file could not be opened.
  const char* fileName() const { return opened_ ? name_.c_str() : nullptr; }

private:
  // No text format holds a NUL byte: what yields one is a device or a binary file.
  [[noreturn]] void refuseNul();
  // The read error hook, then "Reading Error" in any case.
  [[noreturn]] void stopReading();

  InputFile in_;
  std::string name_;
  bool opened_ = false;
  int line_ = 1;
};
