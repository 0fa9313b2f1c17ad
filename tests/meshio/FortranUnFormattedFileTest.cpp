/*
 * Checks the writer and reader of Fortran sequential records, in which the data stand between two
 * copies of their byte count. Expected files are built as lists of 32-bit words, so the framing is
 * compared byte for byte before the round trip relies on it. In both directions Record() opens a
 * record, and the values that follow must stay inside it. Reading failures are provoked with
 * short, cut or altered files, writing failures with a small in-memory stream buffer, and the
 * message is compared together with what reaches standard error.
 */
#include "meshio/FortranUnFormattedFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <streambuf>
#include <string>

#include "ErrorCapture.h"
#include "TempFolder.h"
#include "core/clerror.h"
#include "meshio/MeshInput.h"

namespace {

// Emits the low byte of each word first by shifting, so the result does not depend on the byte
// order of the host: 0x01020304 gives the bytes 04 03 02 01.
std::string words(std::initializer_list<std::uint32_t> ws) {
  std::string bytes;
  for (std::uint32_t w : ws)
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(w >> (8 * i));
  return bytes;
}

// Two records: (nbv, nbt) and a record with a real and a negative integer, both of unknown length.
void writeSample(std::ostream& out) {
  // No length is given to Record() and finish() is not called, so this also covers the closing of
  // the last record by the destructor.
  OFortranUnFormattedFile f(out);
  f.Record();
  f << std::int32_t(1) << std::int32_t(2);
  f.Record();
  f << 1.5f << std::int32_t(-1);
}

// Record one is 8, 1, 2, 8. Record two frames the bits of 1.5f and the two's complement of -1 in
// the same way, which makes 32 bytes in all.
const std::string sampleBytes = words({8, 1, 2, 8, 8, 0x3fc00000, 0xffffffff, 8});

TEST(FortranUnFormattedFile, WrittenBytesAreFramedLittleEndian) {
  TempFolder dir;
  {
    // The inner block closes the stream, so the bytes are on disk before they are read back.
    // Binary mode keeps a byte of value 10 from being expanded on platforms that translate line
    // ends.
    std::ofstream out(dir.file("s.am"), std::ios::binary);
    writeSample(out);  // the second length is patched when the writer goes out of scope
  }
  EXPECT_EQ(dir.read("s.am"), sampleBytes);

  {
    std::ofstream out(dir.file("known.am"), std::ios::binary);
    OFortranUnFormattedFile f(out);
    EXPECT_EQ(f.Record(8), 8);
    // Two 4-byte integers fill the announced 8 bytes exactly; one value more or less would be an
    // error, as the WriterErrors cases show.
    f << std::int32_t(0x01020304) << std::int32_t(-2);
    EXPECT_EQ(f.Record(0), 0);  // an empty record of unknown length
    f.finish();
    EXPECT_EQ(f.recordNumber(), 2);
  }
  // The last two zeros are the leading and trailing length of the empty record, with nothing
  // between them.
  EXPECT_EQ(dir.read("known.am"), words({8, 0x01020304, 0xfffffffe, 8, 0, 0}));
}

TEST(FortranUnFormattedFile, RoundTrip) {
  TempFolder dir;
  {
    std::ofstream out(dir.file("r.nopo"), std::ios::binary);
    OFortranUnFormattedFile f(out);
    // Nine words: one integer, six words of text, one word of text and one float, hence the 36
    // that the reader must return.
    f.Record(4 * 9);
    f << std::int32_t(32);
    // The count is in words of four characters. The 17 characters are padded with 7 blanks to fill
    // 24, which the reading side checks.
    f.writeText("created with ZENT", 6);
    f.writeText("NOPO", 1);
    f << -0.0f;
    f.Record();
    for (int i = 0; i < 100; ++i) f << static_cast<float>(i) / 3;
    f.finish();
  }
  MeshInput in(dir.file("r.nopo").c_str());
  IFortranUnFormattedFile f(in);
  EXPECT_EQ(f.Record(), 36);
  std::int32_t n = 0;
  f >> n;
  EXPECT_EQ(n, 32);
  // The text is read without a terminating zero, so the strings below are built with explicit
  // lengths.
  char creator[24], type[4];
  f.readText(creator, 6);
  f.readText(type, 1);
  EXPECT_EQ(std::string(creator, 24), "created with ZENT       ");
  EXPECT_EQ(std::string(type, 4), "NOPO");
  float z = 1;
  f >> z;
  // Negative zero compares equal to zero, so only signbit shows that the sign survived.
  EXPECT_TRUE(z == 0 && std::signbit(z));
  EXPECT_EQ(f.Record(), 400);
  for (int i = 0; i < 100; ++i) {
    float v;
    f >> v;
    // Exact comparison is right here: both sides come from the same float expression and the file
    // stores its bits.
    ASSERT_EQ(v, static_cast<float>(i) / 3);
  }
  EXPECT_EQ(f.positionInRecord(), 400);
}

TEST(FortranUnFormattedFile, ReadingPastARecordIsAnOverflow) {
  TempFolder dir;
  // A second record follows so that the file does not end where the first one does: the refusal
  // must come from the record length and not from the end of the file.
  const std::string name = dir.write("four.am", words({16, 1, 2, 3, 4, 16, 4, 9, 4}));
  MeshInput in(name.c_str());
  IFortranUnFormattedFile f(in);
  ASSERT_EQ(f.Record(), 16);
  std::int32_t v[4];
  for (std::int32_t& x : v) f >> x;
  EXPECT_EQ(v[3], 4);
  // The first record starts with a 4-byte length, so its data end at byte 20 of the file. A fifth
  // integer would end at byte 24, or 20 within a record of 16, and these are the numbers in the
  // report.
  auto [message, err] = failure([&] { f >> v[0]; });
  EXPECT_EQ(message, "Reading Error");
  EXPECT_EQ(err, "Fatal Error Input FortranUnFormattedFile \n OverFlow read Record number = 1\n"
                 " read position  in file 24 < 20 =  end on record \n"
                 " position in the record = 20 length of record = 16\n file = " +
                     name + "\n");
  EXPECT_EQ(v[0], 1) << "nothing is read past the record";
}

// Reads the sample's whole structure; any damage must end in a Reading Error.
void readSample(const std::string& name) {
  MeshInput in(name.c_str());
  IFortranUnFormattedFile f(in);
  std::int32_t a, b;
  float r;
  // This message differs from "Reading Error" on purpose of the comparison below: a damaged length
  // that the reader lets through makes the test fail.
  if (f.Record() != 8) throw ErrorExec(Chaine("wrong length"));
  f >> a >> b;
  if (f.Record() != 8) throw ErrorExec(Chaine("wrong length"));
  f >> r >> a;
}

TEST(FortranUnFormattedFile, DamagedFilesAreRefused) {
  TempFolder dir;
  // The intact file must be read without an exception first, otherwise the refusals below would
  // prove nothing.
  readSample(dir.write("good.am", sampleBytes));
  // Cuts run from the empty file to one byte missing. From 28 on, every value is present and only
  // the final length word is incomplete, and that must be refused too.
  for (std::size_t cut = 0; cut < sampleBytes.size(); ++cut) {
    const std::string name = dir.write("cut.am", sampleBytes.substr(0, cut));
    EXPECT_EQ(failure([&] { readSample(name); }).first, "Reading Error") << "cut at " << cut;
  }
  const struct {
    const char* what;
    std::string bytes;
  } damaged[] = {
      {"trailing word differs", words({8, 1, 2, 9, 8, 0, 0, 8})},
      {"negative length", words({0xfffffff8, 1, 2, 0xfffffff8})},
      {"length past the end of the file", words({0x7fffffff, 1, 2, 8})},
      {"second record cut", words({8, 1, 2, 8, 8, 0, 0})},
  };
  for (const auto& d : damaged) {
    const std::string name = dir.write("bad.am", d.bytes);
    auto [message, err] = failure([&] { readSample(name); });
    EXPECT_EQ(message, "Reading Error") << d.what;
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(err.rfind("Fatal Error Input FortranUnFormattedFile \n", 0), 0u) << d.what;
  }
  const std::string name = dir.write("mismatch.am", words({8, 1, 2, 9}));
  auto [message, err] = failure([&] { readSample(name); });
  EXPECT_NE(err.find(" Erreur  read record length  Record number = 1\n"), std::string::npos) << err;
}

// Accepts a fixed number of bytes, then fails, like a full disk.
class LimitedBuffer : public std::streambuf {
public:
  explicit LimitedBuffer(std::size_t limit) : limit_(limit) {}
  std::string bytes;

protected:
  // No put area is set up, so each character written arrives here. An eof argument carries no
  // character and must be answered with something other than eof, which would mean failure.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    // The limit applies to the position and not to the amount written, so going back to overwrite
    // an earlier length word still works once the buffer is full.
    if (pos_ >= limit_) return traits_type::eof();
    if (pos_ >= bytes.size()) bytes.resize(pos_ + 1);
    bytes[pos_++] = traits_type::to_char_type(c);
    return c;
  }
  // Seeking is needed because the writer goes back to patch a length that was unknown at the
  // start. Only the position moves; the bytes grow at the next write.
  pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode) override {
    const off_type base = dir == std::ios::beg ? 0 : dir == std::ios::cur ? off_type(pos_) : off_type(bytes.size());
    pos_ = static_cast<std::size_t>(base + off);
    return pos_type(off_type(pos_));
  }
  pos_type seekpos(pos_type p, std::ios::openmode m) override { return seekoff(off_type(p), std::ios::beg, m); }

private:
  std::size_t limit_;
  std::size_t pos_ = 0;
};

TEST(FortranUnFormattedFile, WriterErrors) {
  using Write = std::function<void(OFortranUnFormattedFile&)>;
  const struct {
    const char* what;
    Write write;
    const char* message;
  } cases[] = {
      {"past a known length", [](OFortranUnFormattedFile& f) { f.Record(4); f << std::int32_t(1) << std::int32_t(2); },
       "Writing Error: a value beyond the end of its record in record file"},
      {"before any record", [](OFortranUnFormattedFile& f) { f << 1.f; },
       "Writing Error: a value beyond the end of its record in record file"},
      {"short record", [](OFortranUnFormattedFile& f) { f.Record(8); f << std::int32_t(1); f.Record(); },
       "Writing Error: a record was left shorter than its length in record file"},
      {"short last record", [](OFortranUnFormattedFile& f) { f.Record(8); f.finish(); },
       "Writing Error: a record was left shorter than its length in record file"},
      {"failing stream", [](OFortranUnFormattedFile& f) { f.Record(); f << std::int32_t(1) << std::int32_t(2); },
       "Writing Error: the stream failed in record file"},
      {"failing length word", [](OFortranUnFormattedFile& f) { f.Record(); f << std::int32_t(1); f.Record(); },
       "Writing Error: a record length could not be written in record file"},
  };
  for (const auto& c : cases) {
    // Ten bytes hold a length word and one value, 8 bytes, but not a third word ending at 12. So
    // the two failing cases hit the limit, while the other cases break a record rule before
    // reaching it.
    LimitedBuffer buffer(10);
    std::ostream out(&buffer);
    auto [message, err] = failure([&] {
      // The writer lives inside the lambda, so its destructor also runs before the result is
      // compared.
      OFortranUnFormattedFile f(out);
      c.write(f);
    });
    EXPECT_EQ(message, c.message) << c.what;
    // The message is the whole report: the record details are internal.
    EXPECT_EQ(err, "") << c.what;
  }

  TempFolder dir;
  // The folder does not exist, so the stream fails to open and the constructor itself must refuse
  // it.
  std::ofstream unopened(dir.file("no/such/folder.am"), std::ios::binary);
  EXPECT_EQ(failure([&] { OFortranUnFormattedFile f(unopened); }).first,
            "Writing Error: the stream is not open in record file");
}

}  // namespace
