/*
 * Holds a heap array with its length and tests each index given to operator[]. Storage is obtained
 * in one place, allocate(), so running out of memory and a bad size raise their errors there. cc
 * and size change together: an empty array has a null cc and size 0. Vector adds a sum and an
 * assignment that demands equal sizes.
 */
#pragma once
#include <algorithm>
#include <concepts>
#include <new>
#include <utility>

#include "core/VectCheck.h"

// Counted array with tested element access. Owns its elements; class-type elements are constructed
// on allocation and destroyed on free.
template <class T>
class A {
public:
  T* cc = nullptr;
  int size = 0;

  A() = default;
  explicit A(int n) {
    if (n > 0) allocate(n, "cc");
  }
  A(int n, const T& value) : A(n) { std::fill_n(cc, size, value); }
  A(const A& o) {
    if (o.cc) {
      allocate(o.size, "cc");
      std::copy_n(o.cc, size, cc);
    }
  }
  A(A&& o) noexcept : cc(std::exchange(o.cc, nullptr)), size(std::exchange(o.size, 0)) {}
  A& operator=(const A& o) {
    if (this != &o) {
      // Equal sizes reuse the storage, so pointers to the elements stay valid.
      if (o.size != size) {
        free();
        if (o.cc) allocate(o.size, "cc");
      }
      std::copy_n(o.cc, size, cc);
    }
    return *this;
  }
  A& operator=(A&& o) noexcept {
    std::swap(cc, o.cc);
    std::swap(size, o.size);
    return *this;
  }
  ~A() { delete[] cc; }

  void init(int ssize) {
    // The array must still be empty; a negative size passes this test and is refused by
    // allocate().
    vectCheck(!cc && ssize, "!cc && ssize");
    allocate(ssize, "cc != 0");
  }
  // Reallocates only when the size changes; new storage has unspecified contents.
  void resize(int ssize) {
    vectCheck(ssize, "ssize");
    if (!cc) {
      init(ssize);
    } else if (ssize != size) {
      free();
      allocate(ssize, "cc != 0");
    }
  }
  void free() {
    delete[] cc;
    cc = nullptr;
    size = 0;
  }

  T& operator[](int i) {
    vectCheck(cc && (i >= 0) && (i < size), "cc&&(i >= 0) && (i < size)");
    return cc[i];
  }
  const T& operator[](int i) const {
    vectCheck(cc && (i >= 0) && (i < size), "cc&&(i >= 0) && (i < size)");
    return cc[i];
  }

  double min() const
    requires std::same_as<T, double>
  {
    double m = 1e30;
    for (int i = 0; i < size; ++i) m = std::min(m, cc[i]);
    return m;
  }
  double max() const
    requires std::same_as<T, double>
  {
    double m = -1e30;
    for (int i = 0; i < size; ++i) m = std::max(m, cc[i]);
    return m;
  }

private:
  void allocate(int n, const char* failure) {
    // The () starts numbers at 0. A null from new is the memory error, while n <= 0 fails the
    // check with the caller's text; size stays 0 in both cases.
    cc = n > 0 ? new (std::nothrow) T[n]() : nullptr;
    if (n > 0) requireStorage(cc);
    vectCheck(cc != nullptr, failure);
    size = n;
  }
};

// An A with element-wise arithmetic.
template <class T>
class Vector : public A<T> {
public:
  using A<T>::A;
  Vector(const Vector&) = default;
  Vector(Vector&&) noexcept = default;
  ~Vector() = default;

  // Declaring this leaves Vector without a move assignment, so v = a + b also checks the sizes and
  // copies.
  Vector& operator=(const Vector& v) {
    vectCheck(v.size == Vector<T>::size, "v.size==Vector<T>::size");
    std::copy_n(v.cc, v.size, this->cc);
    return *this;
  }

  Vector operator+(const Vector& v1) const {
    vectCheck(v1.size == Vector<T>::size, "v1.size == Vector<T>::size");
    Vector r(this->size);
    for (int i = 0; i < this->size; ++i) r.cc[i] = this->cc[i] + v1.cc[i];
    return r;
  }
};
