/*
 * Checks the shape of a skyline matrix given by its row arrays, or derives those arrays from the
 * corner lists of mesh elements and passes them through the same checks.
 */
#include "fem/Profile.h"

#include <cstdint>

Profile::Profile(int n, const A<int>& rowptr_, const A<int>& jlow_, const A<int>& jhigh_)
    : jlow(jlow_), rowptr(rowptr_), jhigh(jhigh_), size(n) {
  nbcoef = rowptr[n];
  vectCheck(rowptr[0] == 0, "rowptr[0] == 0");
  for (int i = 0; i < n; ++i) {
    // Computed in 64 bits so that extreme bounds cannot overflow before they are tested.
    const std::int64_t width = std::int64_t(jhigh[i]) - jlow[i] + 1;
    vectCheck(jlow[i] >= 0 && jlow[i] <= i && i <= jhigh[i] && jhigh[i] < n &&
                  std::int64_t(rowptr[i + 1]) == rowptr[i] + width,
              "(jlow[i]>=0) && (jlow[i]<=i) && (i<=jhigh[i]) && (jhigh[i]<size) && "
              "(rowptr[i+1]==rowptr[i]+jhigh[i]-jlow[i]+1)");
  }
}

Profile Profile::ofElements(int nv, const A<int>& corners, int cornersPerElement) {
  vectCheck(nv > 0 && cornersPerElement > 0 && corners.size % cornersPerElement == 0,
            "(nv>0) && (cornersPerElement>0) && (corners.size%cornersPerElement==0)");
  A<int> jlow(nv), jhigh(nv), rowptr(nv + 1);
  for (int i = 0; i < nv; ++i) jlow.cc[i] = jhigh.cc[i] = i;
  for (int e = 0; e < corners.size; e += cornersPerElement)
    for (int a = 0; a < cornersPerElement; ++a) {
      const int i = corners[e + a];
      vectCheck(i >= 0 && i < nv, "(i>=0) && (i<nv)");
      for (int b = 0; b < cornersPerElement; ++b) {
        const int j = corners.cc[e + b];
        jlow.cc[i] = std::min(jlow.cc[i], j);
        jhigh.cc[i] = std::max(jhigh.cc[i], j);
      }
    }
  // Elements {0,3} and {1,2} on four vertices first give jhigh 3, 2, 2, 3; row 3 starts at column
  // 0, so rows 0 to 2 are raised to 3, and rowptr becomes 0, 4, 7, 10, 14.
  for (int i = 0; i < nv; ++i)
    for (int l = jlow.cc[i]; l < i; ++l) jhigh.cc[l] = std::max(jhigh.cc[l], i);
  std::int64_t total = 0;
  for (int i = 0; i < nv; ++i) {
    rowptr.cc[i] = static_cast<int>(total);
    total += jhigh.cc[i] - jlow.cc[i] + 1;
    // Tested after each row, so the next conversion of total to int cannot overflow.
    if (total > INT32_MAX) throw ErrorMemory(Chaine("profile matrix too large"));
  }
  rowptr.cc[nv] = static_cast<int>(total);
  return Profile(nv, rowptr, jlow, jhigh);
}
