#include "fem/Crout.h"

#include <algorithm>

#include "fem/PivotRules.h"
#include "core/interrupt.h"

namespace {

// s += l * u, for scalars and for blocks.
inline void addProduct(double& s, double l, double u) { s += l * u; }

template <class R, int N>
inline void addProduct(MatN<R, N>& s, const MatN<R, N>& l, const MatN<R, N>& u) {
  s += l * u;
}

int widestRow(const Profile& p) {
  int w = 0;
  for (int i = 0; i < p.size; ++i) w = std::max(w, p.jhigh.cc[i] - p.jlow.cc[i] + 1);
  return w;
}

// Row-oriented Crout. The sums of row i, sum over k of L(i,k) U(k,j), are gathered in a work row:
// as soon as L(i,k) is final, the contiguous upper part of row k is added into it, scaled by L(i,k).
// Each sum is thus formed in ascending k, and every inner loop runs over contiguous storage with
// independent iterations (vectorisable without reassociation). Rows k are taken two at a time so that
// the work row is read and written once per pair; each entry still receives row k before row k+1.
template <class T>
class RowFactoriser {
public:
  explicit RowFactoriser(MatProfile<T>& m)
      : jlow_(m.jlow.cc), jhigh_(m.jhigh.cc), rowptr_(m.rowptr.cc), a_(m.cc), work_(widestRow(m)) {}

  // Forms the lower part of row i and returns its pivot L(i,i). Right of the diagonal the row still
  // holds A(i,j); the work row holds the sums to subtract from it.
  T& lower(int i) {
    lo_ = jlow_[i];
    hi_ = jhigh_[i];
    row_ = a_ + rowptr_[i];
    T* const sum = work_.cc;
    std::fill_n(sum, hi_ - lo_ + 1, T{});
    int k = lo_;
    for (; k + 1 < i; k += 2) {
      const T l0 = settle(k);
      const T* __restrict const u0 = upper(k);  // u0[t] = U(k, k+1+t)
      const int end0 = std::min(jhigh_[k], hi_);
      if (end0 > k) addProduct(sum[k + 1 - lo_], l0, u0[0]);
      const T l1 = settle(k + 1);
      const T* __restrict const u1 = upper(k + 1);  // u1[t] = U(k+1, k+2+t)
      const int end1 = std::min(jhigh_[k + 1], hi_);
      T* __restrict const s = sum + (k + 2 - lo_);
      const int both = std::min(end0, end1) - (k + 1);
      int t = 0;
      for (; t < both; ++t) {
        T v = s[t];
        addProduct(v, l0, u0[t + 1]);
        addProduct(v, l1, u1[t]);
        s[t] = v;
      }
      for (int t0 = t; t0 < end0 - (k + 1); ++t0) addProduct(s[t0], l0, u0[t0 + 1]);
      for (int t1 = t; t1 < end1 - (k + 1); ++t1) addProduct(s[t1], l1, u1[t1]);
    }
    if (k < i) {
      const T l0 = settle(k);
      const T* __restrict const u0 = upper(k);
      T* __restrict const s = sum + (k + 1 - lo_);
      const int count = std::min(jhigh_[k], hi_) - k;
      for (int t = 0; t < count; ++t) addProduct(s[t], l0, u0[t]);
    }
    settle(i);
    return row_[i - lo_];
  }

  // U(i,j) = D^-1 S for the entries right of the diagonal of the row last passed to lower.
  template <class Divide>
  void divideUpper(int i, const Divide& divide) {
    T* __restrict const row = row_;
    const T* __restrict const sum = work_.cc;
    for (int j = i + 1 - lo_; j <= hi_ - lo_; ++j) row[j] = divide(row[j] - sum[j]);
  }

private:
  // L(i,k) = A(i,k) - sum, final once rows before k have been added.
  T settle(int k) {
    T& e = row_[k - lo_];
    e = e - work_.cc[k - lo_];
    return e;
  }
  const T* upper(int k) const { return a_ + rowptr_[k] + (k + 1 - jlow_[k]); }

  const int* const jlow_;
  const int* const jhigh_;
  const int* const rowptr_;
  T* const a_;
  A<T> work_;
  T* row_ = nullptr;
  int lo_ = 0, hi_ = 0;
};

template <class T>
double factorise(MatProfile<T>& m) {
  using Rules = PivotRules<T>;
  vectCheck(m.cc || !m.size, "cc || !size");
  RowFactoriser<T> rows(m);
  double smallest = 1e9;
  for (int i = 0; i < m.size; ++i) {
    engine::checkInterrupt();
    const T& d = rows.lower(i);
    if (m.jhigh.cc[i] > i) {
      smallest = std::min(smallest, Rules::size(d));
      rows.divideUpper(i, typename Rules::UpperDivision(d));
    }
  }
  return smallest;
}

}  // namespace

double factoriseProfile(MatProfile<double>& m) { return factorise(m); }
double factoriseProfile(MatProfile<MatN<double, 2>>& m) { return factorise(m); }
double factoriseProfile(MatProfile<MatN<double, 3>>& m) { return factorise(m); }
double factoriseProfile(MatProfile<MatN<double, 4>>& m) { return factorise(m); }
double factoriseProfile(MatProfile<MatN<double, 5>>& m) { return factorise(m); }
