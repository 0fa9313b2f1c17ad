#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

class MeshInput;

// Files of length-framed records: each record is a 4-byte length L, L bytes of data and L again, every
// value a 4-byte little-endian integer or single-precision real. Reader and writer are views of a
// stream owned by the caller. A framing error raises an ErrorExec; reading, it is "Reading Error" after a
// diagnostic on standard error. It never ends the process.
class FortranUnFormattedFile {
public:
  FortranUnFormattedFile(const FortranUnFormattedFile&) = delete;
  FortranUnFormattedFile& operator=(const FortranUnFormattedFile&) = delete;

  int recordNumber() const { return recordNumber_; }
  // The current record's length and the position in it, in bytes.
  std::int32_t length() const { return length_; }
  std::int64_t positionInRecord() const { return current_ - begin_; }

protected:
  FortranUnFormattedFile(bool output, const char* fileName) : output_(output), fileName_(fileName) {}
  ~FortranUnFormattedFile() = default;
  [[noreturn]] void fail(int code);

  // File positions: first data byte of the record, just after its data, next value.
  std::int64_t begin_ = 0;
  std::int64_t end_ = -4;
  std::int64_t current_ = 0;
  std::int32_t length_ = 0;
  int recordNumber_ = 0;
  bool broken_ = false;  // an error was raised

private:
  bool output_;
  std::string fileName_;
};

class IFortranUnFormattedFile : public FortranUnFormattedFile {
public:
  // Reads the stream of an open MeshInput, named after its file.
  explicit IFortranUnFormattedFile(MeshInput& input);
  IFortranUnFormattedFile(std::istream& in, const char* fileName);

  // Enters the next record and returns its length. The record must be whole: its two length words
  // equal and not negative, its data inside the file.
  std::int32_t Record();

  IFortranUnFormattedFile& operator>>(std::int32_t& v);
  IFortranUnFormattedFile& operator>>(float& v);
  // Reads words 4-byte words of characters into text (4·words bytes, no terminating zero).
  void readText(char* text, int words);

private:
  void read4(unsigned char* bytes);
  std::istream& in_;
};

class OFortranUnFormattedFile : public FortranUnFormattedFile {
public:
  explicit OFortranUnFormattedFile(std::ostream& out);
  // Finishes the file if finish() was not called and no error was raised; a failure there goes
  // unreported, since a destructor cannot raise it.
  ~OFortranUnFormattedFile();

  // Closes the current record and starts one of length L, or of a length known only when it is
  // closed when L is 0. Returns L.
  std::int32_t Record(std::int32_t L = 0);

  OFortranUnFormattedFile& operator<<(std::int32_t v);
  OFortranUnFormattedFile& operator<<(float v);
  // Writes text in words 4-byte words, padded with blanks.
  void writeText(const char* text, int words);

  // Closes the last record (patching its length when it was unknown) and checks the stream.
  void finish();

private:
  void write4(const unsigned char* bytes);
  void writeLength(std::int64_t position);
  void closeRecord(bool last);
  std::ostream& out_;
  bool finished_ = false;
};
