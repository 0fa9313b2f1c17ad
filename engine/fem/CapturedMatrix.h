#pragma once
#include <vector>

#include "fem/MatProfile.h"

// Copy of the last solved matrix for the host's matrix query: every scalar of the entries in
// storage order (blocks one after the other, each row by row), as doubles, with the profile.
struct CapturedMatrix {
  std::vector<double> values;
  std::vector<int> jlow;   // one per row
  std::vector<int> jhigh;  // one per row
  int valueCount = 0;      // nbcoef * blockSize^2
  int rowCount = 0;
  int blockSize = 1;
};

// When the host asked for it (engine::captureMatrix), replaces engine::capturedMatrix by a copy of m.
template <class T>
void captureIfAsked(const MatProfile<T>& m);
