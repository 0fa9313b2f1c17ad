#pragma once
#include <vector>

class Grid;
class LinearSystem;

// Profile matrix with its Crout factors for the host's matrix query: every scalar of the entries in
// storage order (blocks one after the other, each row by row), with the profile.
struct CapturedMatrix {
  std::vector<double> values;
  std::vector<int> jlow;   // one per row
  std::vector<int> jhigh;  // one per row
  int valueCount = 0;      // nbcoef * blockSize^2
  int rowCount = 0;
  int blockSize = 1;
};

// When the host asked for it (engine::captureMatrix, runtime/hoststate.h), replaces engine::capturedMatrix by the Crout
// factors of s's matrix on the profile of g, with its Dirichlet conditions as penalties: one
// equation's diagonal entry becomes 1e10, a system's constrained diagonal entries get 1e10 added.
void captureIfAsked(const LinearSystem& s, const Grid& g);
