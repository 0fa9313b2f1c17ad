#pragma once
#include <cstddef>
#include <string_view>

// The characters of one program text, read with one character of look-ahead. The byte 0xFF ends
// the input, as the end of the text does.
class CharSource {
public:
  static constexpr int kEnd = -1;
  explicit CharSource(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {
    for (const char* q = p_; q != end_; ++q)
      if (static_cast<unsigned char>(*q) == 0xFF) {
        end_ = q;
        break;
      }
  }
  int peek() const { return p_ == end_ ? kEnd : static_cast<unsigned char>(*p_); }
  int get() { return p_ == end_ ? kEnd : static_cast<unsigned char>(*p_++); }
  // Bytes read so far: the offset in the text of the next character.
  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
  // The text from offset from to offset to, both within what the input holds.
  std::string_view between(std::size_t from, std::size_t to) const {
    const std::size_t size = static_cast<std::size_t>(end_ - begin_);
    to = to < size ? to : size;
    return from < to ? std::string_view(begin_ + from, to - from) : std::string_view();
  }

private:
  const char* begin_;
  const char* p_;
  const char* end_;
};
