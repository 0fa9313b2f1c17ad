/*
 * An input stream that owns its buffer, over either a file descriptor or a string; both ways of
 * opening install the buffer through rdbuf().
 */
#include "core/InputFile.h"

#include <fcntl.h>

#include <ext/stdio_filebuf.h>
#include <sstream>

#include "core/RegularFile.h"

// A null buffer sets badbit, so reads fail until rdbuf() installs one and clears the state.
InputFile::InputFile() : std::istream(nullptr) {}

InputFile::~InputFile() = default;

bool InputFile::open(const std::string& name, const char*& kind) {
  const int fd = openRegularFile(name, O_RDONLY, kind);
  if (fd < 0) {
    setstate(std::ios::failbit);
    return false;
  }
  // The buffer owns the descriptor from here on.
  buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::in | std::ios::binary);
  rdbuf(buffer_.get());
  return true;
}

void InputFile::openText(std::string text) {
  buffer_ = std::make_unique<std::stringbuf>(std::move(text), std::ios::in);
  rdbuf(buffer_.get());
  clear();
}
