/*
 * Reads and writes files of records, each framed by its byte length in a 4-byte word before and
 * after the data. Record() moves to the next record; the 4-byte transfers that follow advance
 * current_ from begin_, the offset of the first data byte, towards end_, the offset just past the
 * last. Failures on either side go through fail(), which throws. The writer puts a record's
 * trailing word out when the next record starts or the file is finished, so finish() or the
 * destructor has to run last.
 */
#include "meshio/FortranUnFormattedFile.h"

#include <bit>
#include <cstdio>
#include <istream>
#include <limits>
#include <ostream>

#include "core/clerror.h"
#include "meshio/MeshInput.h"
#include "core/verbosity.h"

namespace {

// Assembles the word from its lowest byte up, so the file is little-endian whatever the byte order
// of the host.
std::uint32_t decode(const unsigned char* b) {
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

void encode(std::uint32_t u, unsigned char* b) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
}

struct ErrorKind {
  const char* reading;  // the reader's diagnostic
  const char* problem;  // what the writer's ErrorExec says
};

// Codes 0 to 3 are the classic ones; 4 is a record whose framing does not hold (length words that differ,
// a negative length, a record running past the end of the file or left shorter than its length).
constexpr ErrorKind errorKinds[] = {
    {" Error openning ", "the stream is not open"},
    {" OverFlow read", "a value beyond the end of its record"},
    {" Erreur  read", "the stream failed"},
    {" Erreur  read record info ", "a record length could not be written"},
    {" Erreur  read record length ", "a record was left shorter than its length"},
};

}  // namespace

// Setting broken_ before the throw keeps the writer's destructor from trying to close a record in
// a failed file. The code indexes errorKinds directly and has to be 0 to 4.
void FortranUnFormattedFile::fail(int code) {
  broken_ = true;
  const ErrorKind& kind = errorKinds[code];
  // A writer's failure is its message alone: its caller names the file that could not be written.
  if (output_) throw ErrorExec(Chaine("Writing Error: ") + Chaine(kind.problem) + Chaine(" in record file"));
  std::fputs("Fatal Error Input FortranUnFormattedFile \n", stderr);
  std::fputs(kind.reading, stderr);
  std::fprintf(stderr, " Record number = %d\n", recordNumber_);
  std::fprintf(stderr, " read position  in file %lld < %lld =  end on record \n", static_cast<long long>(current_),
               static_cast<long long>(end_));
  std::fprintf(stderr, " position in the record = %lld length of record = %d\n",
               static_cast<long long>(current_ - begin_), length_);
  std::fprintf(stderr, " file = %s\n", fileName_.c_str());
  std::fflush(stderr);
  throw ErrorExec(Chaine("Reading Error"));
}

// A null file name becomes an empty string before it reaches the base class.
IFortranUnFormattedFile::IFortranUnFormattedFile(MeshInput& input)
    : IFortranUnFormattedFile(input.stream(), input.fileName() ? input.fileName() : "") {}

IFortranUnFormattedFile::IFortranUnFormattedFile(std::istream& in, const char* fileName)
    : FortranUnFormattedFile(false, fileName), in_(in) {
  if (!in_.good()) fail(0);
}

std::int32_t IFortranUnFormattedFile::Record() {
  // Steps over the previous record's trailing word. With 8 data bytes at offsets 4 to 11, end_ is
  // 12 and the next length word is at 16. Since the seek starts from end_ and not current_, values
  // left unread are skipped.
  end_ += 4;
  ++recordNumber_;
  unsigned char word[4];
  in_.seekg(end_);
  in_.read(reinterpret_cast<char*>(word), 4);
  if (!in_.good()) fail(3);
  length_ = std::bit_cast<std::int32_t>(decode(word));
  current_ = begin_ = end_ + 4;
  end_ = begin_ + length_;
  if (zent::verbosity > 9)
    std::printf(" Read  rec end =%lld l=  %d current= %lld begin= %lld\n", static_cast<long long>(end_), length_,
                static_cast<long long>(current_), static_cast<long long>(begin_));
  // A word of 2^31 or more turns negative in the cast and is refused before end_ is used for a
  // seek.
  if (length_ < 0) fail(4);
  // The trailing word proves that the whole record is in the file.
  in_.seekg(end_);
  in_.read(reinterpret_cast<char*>(word), 4);
  if (!in_.good() || std::bit_cast<std::int32_t>(decode(word)) != length_) fail(4);
  // The check of the trailing word moved the stream; read4 does not seek and needs it back at the
  // first data byte.
  in_.seekg(begin_);
  return length_;
}

void IFortranUnFormattedFile::read4(unsigned char* bytes) {
  // Advancing first also refuses a value that straddles the end: in a 6-byte record the second
  // read gives 8 > 6.
  current_ += 4;
  if (current_ > end_) fail(1);
  in_.read(reinterpret_cast<char*>(bytes), 4);
  if (!in_.good()) fail(2);
}

IFortranUnFormattedFile& IFortranUnFormattedFile::operator>>(std::int32_t& v) {
  unsigned char b[4];
  read4(b);
  v = std::bit_cast<std::int32_t>(decode(b));
  return *this;
}

IFortranUnFormattedFile& IFortranUnFormattedFile::operator>>(float& v) {
  unsigned char b[4];
  read4(b);
  v = std::bit_cast<float>(decode(b));
  return *this;
}

// Copies the bytes in file order and adds no terminator; text needs room for 4 * words characters.
void IFortranUnFormattedFile::readText(char* text, int words) {
  for (int w = 0; w < words; ++w) read4(reinterpret_cast<unsigned char*>(text) + 4 * w);
}

OFortranUnFormattedFile::OFortranUnFormattedFile(std::ostream& out)
    : FortranUnFormattedFile(true, "unkown file name"), out_(out) {
  if (!out_.good()) fail(0);
}

OFortranUnFormattedFile::~OFortranUnFormattedFile() {
  // After finish() or a failure there is nothing more to write.
  if (finished_ || broken_) return;
  try {
    finish();
  } catch (const Error&) {
    // A destructor cannot pass it on: writers that must know call finish().
  }
}

void OFortranUnFormattedFile::writeLength(std::int64_t position) {
  unsigned char b[4];
  encode(std::bit_cast<std::uint32_t>(length_), b);
  out_.seekp(position);
  out_.write(reinterpret_cast<const char*>(b), 4);
  if (!out_.good()) fail(3);
}

// Length 0 stands for a length not known in advance: it is measured from what was written and put
// into the leading word afterwards. Three values in a record whose data starts at offset 4 give 12
// at offset 0 and again at offset 16. A length given in advance has to match the data exactly.
void OFortranUnFormattedFile::closeRecord(bool last) {
  if (length_ == 0) {
    length_ = static_cast<std::int32_t>(current_ - begin_);
    if (zent::verbosity > 9) {
      if (last)
        std::printf(" size of last record %d = %d n = \n", recordNumber_, length_);
      else
        std::printf(" set len  of rec  %d = %d @ %lld\n", recordNumber_, length_, static_cast<long long>(begin_ - 4));
    }
    writeLength(begin_ - 4);
    end_ = current_;
  } else if (current_ != end_) {
    fail(4);
  }
  // This has to be the last write: it leaves the stream just past the trailing word, where
  // Record() writes the next length without seeking.
  writeLength(end_);
}

std::int32_t OFortranUnFormattedFile::Record(std::int32_t L) {
  AssertFail(L < 0, "L >= 0", __FILE__, __LINE__);
  if (end_ < 0)
    out_.seekp(0);
  else
    closeRecord(false);
  end_ += 4;
  ++recordNumber_;
  unsigned char b[4];
  encode(std::bit_cast<std::uint32_t>(L), b);
  out_.write(reinterpret_cast<const char*>(b), 4);
  if (!out_.good()) fail(3);
  length_ = L;
  current_ = begin_ = end_ + 4;
  end_ = begin_ + L;
  if (zent::verbosity > 9)
    std::printf(" Write rec end =%lld l=  %d current= %lld begin= %lld\n", static_cast<long long>(end_), L,
                static_cast<long long>(current_), static_cast<long long>(begin_));
  return L;
}

void OFortranUnFormattedFile::write4(const unsigned char* bytes) {
  current_ += 4;
  // Outside any record, past a known length, or past what one length word can say.
  const bool overflow = recordNumber_ == 0 || (length_ != 0 ? current_ > end_
                                                             : current_ - begin_ > std::numeric_limits<std::int32_t>::max());
  if (overflow) fail(1);
  out_.write(reinterpret_cast<const char*>(bytes), 4);
  if (!out_.good()) fail(2);
}

OFortranUnFormattedFile& OFortranUnFormattedFile::operator<<(std::int32_t v) {
  unsigned char b[4];
  encode(std::bit_cast<std::uint32_t>(v), b);
  write4(b);
  return *this;
}

OFortranUnFormattedFile& OFortranUnFormattedFile::operator<<(float v) {
  unsigned char b[4];
  encode(std::bit_cast<std::uint32_t>(v), b);
  write4(b);
  return *this;
}

// Writes exactly 4 * words characters, cutting longer text and padding shorter text with blanks:
// "abcde" in two words gets three blanks. Once ended is true, text is no longer dereferenced,
// which is what makes a null pointer acceptable.
void OFortranUnFormattedFile::writeText(const char* text, int words) {
  bool ended = text == nullptr;
  for (int w = 0; w < words; ++w) {
    unsigned char b[4];
    for (unsigned char& c : b) {
      ended = ended || *text == '\0';
      c = ended ? ' ' : static_cast<unsigned char>(*text++);
    }
    write4(b);
  }
}

void OFortranUnFormattedFile::finish() {
  if (finished_) return;
  // Set before the writes, so that if one of them throws, the destructor does not repeat the
  // attempt.
  finished_ = true;
  if (recordNumber_ > 0) closeRecord(true);
  out_.flush();
  if (!out_.good()) fail(2);
}
