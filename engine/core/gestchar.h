#pragma once
#include <cstddef>

// Owned, NUL-terminated text used for every message; the buffer has the exact length of its content.
class Chaine {
public:
  Chaine(const char* s = "");
  Chaine(const Chaine& o);
  Chaine(Chaine&& o) noexcept;
  ~Chaine();
  Chaine& operator=(const Chaine& o);
  Chaine& operator=(Chaine&& o) noexcept;

  const char* Text() const { return text_; }
  std::size_t length() const { return len_; }

  friend Chaine operator+(const Chaine& a, const Chaine& b);

private:
  void assign(const char* s, std::size_t n);
  char* text_ = nullptr;
  std::size_t len_ = 0;
};
