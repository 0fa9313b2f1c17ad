#pragma once
#include <vector>

class EB;

// The borders the host hands in, kept until the next hand-in empties them.
namespace hostborders {

enum Kind : int { expression = 1, coordinates = 2 };

// A border given by its points: x[0..n-1] then y[0..n-1]. A copy: the host's matrix lives only
// for the call that hands it in.
struct CoordinateBorder {
  std::vector<double> xy;
  int n;
  int k;       // its sign orients the border
  int number;  // the border number, label of its points and segments
};

struct Lists {
  std::vector<int> order;                        // lobj: the kind of each border, in hand-in order
  std::vector<CoordinateBorder> coordinateList;  // lb
  std::vector<const EB*> expressionList;         // lexp: calls of the compiled expression borders
};

}  // namespace hostborders
