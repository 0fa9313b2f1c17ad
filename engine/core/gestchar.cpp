/*
 * Keeps each text in a heap buffer of its own, length + 1 bytes long, which copies duplicate and
 * moves hand over.
 */
#include "core/gestchar.h"

#include <cstring>
#include <utility>

void Chaine::assign(const char* s, std::size_t n) {
  // Allocated before the old text is freed: a failed new leaves the object unchanged.
  char* t = new char[n + 1];
  std::memcpy(t, s, n);
  t[n] = '\0';
  delete[] text_;
  text_ = t;
  len_ = n;
}

Chaine::Chaine(const char* s) { assign(s ? s : "", s ? std::strlen(s) : 0); }
Chaine::Chaine(const Chaine& o) { assign(o.text_, o.len_); }
Chaine::Chaine(Chaine&& o) noexcept : text_(std::exchange(o.text_, nullptr)), len_(std::exchange(o.len_, 0)) {}
Chaine::~Chaine() { delete[] text_; }

Chaine& Chaine::operator=(const Chaine& o) {
  // Equal pointers mean the same object or two moved-from ones, with nothing to copy.
  if (text_ != o.text_) assign(o.text_, o.len_);
  return *this;
}

Chaine& Chaine::operator=(Chaine&& o) noexcept {
  std::swap(text_, o.text_);
  std::swap(len_, o.len_);
  return *this;
}

Chaine operator+(const Chaine& a, const Chaine& b) {
  Chaine r;
  char* t = new char[a.len_ + b.len_ + 1];
  std::memcpy(t, a.text_, a.len_);
  std::memcpy(t + a.len_, b.text_, b.len_);
  t[a.len_ + b.len_] = '\0';
  delete[] r.text_;
  r.text_ = t;
  r.len_ = a.len_ + b.len_;
  return r;
}
