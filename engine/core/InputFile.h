#pragma once
#include <istream>
#include <memory>
#include <string>

// A regular file read through a std::istream (binary, seekable), opened by openRegularFile so that a
// named pipe or a device is refused instead of waited on.
class InputFile : public std::istream {
public:
  InputFile();
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // False when name cannot be opened; kind is then what it is when it is not a regular file, null
  // otherwise. The stream fails until a file is open.
  bool open(const std::string& name, const char*& kind);
  // Reads text instead of a file.
  void openText(std::string text);
  bool is_open() const { return buffer_ != nullptr; }

private:
  std::unique_ptr<std::streambuf> buffer_;
};
