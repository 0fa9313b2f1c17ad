#pragma once
#include <algorithm>

#include "fem/Profile.h"
#include "fem/blocks.h"

// Square matrix stored by rows over a profile; T is double or a MatN block. Entry (i, j) lives at
// cc[rowptr[i] + j - jlow[i]]; both triangles are stored.
template <class T>
class MatProfile : public Profile {
public:
  T* cc = nullptr;

  MatProfile(int n, const A<int>& rowptr, const A<int>& jlow, const A<int>& jhigh)
      : Profile(n, rowptr, jlow, jhigh) {
    allocate();
  }
  explicit MatProfile(const Profile& shape) : Profile(shape) { allocate(); }
  MatProfile(const MatProfile& o) : Profile(o) {
    if (o.cc) {
      allocate();
      std::copy_n(o.cc, nbcoef, cc);
    }
  }
  MatProfile& operator=(const MatProfile&) = delete;
  ~MatProfile() { delete[] cc; }

  T& operator()(int i, int j) {
    vectCheck(cc && (i >= 0) && (i < size) && (j >= jlow.cc[i]) && (j <= jhigh.cc[i]),
              "cc && (i>=0)&&(i<size) && (j>=jlow[i]) && (j<= jhigh[i])");
    return cc[offset(i, j)];
  }

  // Releases the entries alone; the shape stays.
  void free() {
    delete[] cc;
    cc = nullptr;
  }

private:
  void allocate() {
    if (nbcoef < 1) return;
    cc = new (std::nothrow) T[nbcoef]();
    requireStorage(cc);
  }
};

extern template class MatProfile<double>;
extern template class MatProfile<MatN<double, 2>>;
extern template class MatProfile<MatN<double, 3>>;
extern template class MatProfile<MatN<double, 4>>;
extern template class MatProfile<MatN<double, 5>>;
