#include "meshio/Base64.h"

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
  for (std::size_t i = 0; i < n; ++i) {
    group_[filled_++] = p[i];
    if (filled_ == 3) flushGroup();
  }
}

void Base64Writer::flushGroup() {
  const unsigned v = unsigned(group_[0]) << 16 | unsigned(group_[1]) << 8 | group_[2];
  char text[4] = {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
  if (filled_ < 3) text[3] = '=';
  if (filled_ < 2) text[2] = '=';
  out_.write(text, 4);
  filled_ = 0;
  group_[0] = group_[1] = group_[2] = 0;
}

void Base64Writer::finish() {
  if (filled_) flushGroup();
}

bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes) {
  int group[4];
  int filled = 0, padding = 0;
  for (char c : text) {
    if (isBlank(c)) continue;
    if (c == '=') {
      // Padding ends a group of at least two digits.
      if (filled < 2) return false;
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
  return filled == 0;
}
