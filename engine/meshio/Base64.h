#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

// Bytes written to a stream in base64, three at a time; finish() pads the last group.
class Base64Writer {
 public:
  explicit Base64Writer(std::ostream& out) : out_(out) {}
  void put(const void* bytes, std::size_t n);
  void finish();

 private:
  void flushGroup();
  // count bytes of group (1 to 3) as four characters.
  void encode(const unsigned char* group, int count);
  std::ostream& out_;
  unsigned char group_[3] = {};
  int filled_ = 0;
  char text_[4096];  // whole groups of four, handed to the stream when full
  std::size_t used_ = 0;
};

// The bytes of base64 text, four characters at a time. A group padded with '=' may be followed by
// more groups: VTK files encode a header and its data one after the other. Blanks are skipped.
// Stops at the first character that is neither base64 nor blank; false when a group is cut short or
// holds a misplaced '='.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes);
