/*
 * Converts between bytes and base64 text. The writer gathers bytes in threes, stores four
 * characters per group in text_ and empties that buffer into the stream when it is full, so the
 * output is complete only after finish(). The decoder keeps nothing between calls and appends to
 * the caller's vector.
 */
#include "meshio/Base64.h"

#include <algorithm>

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int digitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

void Base64Writer::put(const void* bytes, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  // A group begun by an earlier call first, then whole groups straight from the bytes.
  while (filled_ && i < n) {
    group_[filled_++] = p[i++];
    if (filled_ == 3) flushGroup();
  }
  // Bytes can remain here only if filled_ is 0, so the one or two left after this loop start a
  // fresh group.
  for (; i + 3 <= n; i += 3) encode(p + i, 3);
  while (i < n) group_[filled_++] = p[i++];
}

void Base64Writer::encode(const unsigned char* group, int count) {
  const unsigned v = unsigned(group[0]) << 16 | (count > 1 ? unsigned(group[1]) << 8 : 0) | (count > 2 ? group[2] : 0);
  // The equality test is enough because the buffer size is a multiple of 4.
  if (used_ == sizeof text_) {
    out_.write(text_, std::streamsize(used_));
    used_ = 0;
  }
  char* t = text_ + used_;
  // A single byte 77 gives the digits 19 and 16, hence "TQ==".
  t[0] = kDigits[v >> 18];
  t[1] = kDigits[(v >> 12) & 63];
  t[2] = count > 1 ? kDigits[(v >> 6) & 63] : '=';
  t[3] = count > 2 ? kDigits[v & 63] : '=';
  used_ += 4;
}

void Base64Writer::flushGroup() {
  encode(group_, filled_);
  filled_ = 0;
}

void Base64Writer::finish() {
  if (filled_) flushGroup();
  out_.write(text_, std::streamsize(used_));
  used_ = 0;
}

bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes) {
  bytes.reserve(bytes.size() + text.size() / 4 * 3);
  int group[4];
  int filled = 0, padding = 0;
  for (char c : text) {
    if (isBlank(c)) continue;
    if (c == '=') {
      // Padding ends a group of at least two digits.
      if (filled < 2) return false;
      // The slot in group keeps a stale digit, which the padding tests below leave out.
      ++padding;
    } else {
      const int d = digitValue(c);
      if (d < 0) break;
      if (padding) return false;
      group[filled] = d;
    }
    if (++filled < 4) continue;
    const unsigned v = unsigned(group[0]) << 18 | unsigned(group[1]) << 12 |
                       (padding < 2 ? unsigned(group[2]) << 6 : 0) | (padding < 1 ? unsigned(group[3]) : 0);
    bytes.push_back(std::uint8_t(v >> 16));
    if (padding < 2) bytes.push_back(std::uint8_t(v >> 8));
    if (padding < 1) bytes.push_back(std::uint8_t(v));
    filled = padding = 0;
  }
  // On failure, the bytes of the groups already decoded stay in the vector.
  return filled == 0;
}
