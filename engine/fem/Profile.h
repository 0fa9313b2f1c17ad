#pragma once
#include "core/vect.h"

// Shape of a profile (skyline) matrix: row i stores the columns jlow[i] to jhigh[i] contiguously,
// starting at position rowptr[i] of the coefficient array.
class Profile {
public:
  A<int> jlow;
  A<int> rowptr;
  A<int> jhigh;
  int size = 0;
  int nbcoef = 0;

  // Copies the three arrays of an n-row profile. The factorisation walks them without further tests,
  // so the shape is checked once here: jlow[i] <= i <= jhigh[i] < n and consistent row starts.
  Profile(int n, const A<int>& rowptr, const A<int>& jlow, const A<int>& jhigh);

  // Profile of the graph of a mesh with nv vertices whose elements list cornersPerElement vertex
  // numbers each: every row spans its neighbours, and the upper part of a row reaches every later row
  // whose lower part covers it, so that the factors fit in the profile.
  static Profile ofElements(int nv, const A<int>& corners, int cornersPerElement);

  // Position of entry (i, j) in the coefficient array, without tests.
  int offset(int i, int j) const { return rowptr.cc[i] + j - jlow.cc[i]; }
};
