#pragma once
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "fem/CoefficientSource.h"
#include "fem/Space.h"
#include "fem/SparseMatrix.h"

// The linear system of a solve whose unknowns each live in their own space on one grid (P2, or P1
// and P2 together), built equation by equation as the statements run. Unknown q is numbered after
// all the degrees of freedom of the unknowns before it. Integrals use, in every triangle, the rule
// exact for products of two basis functions of the highest degree and a coefficient linear in the
// triangle; the coefficients are read at its points.
class SystemAssembly {
public:
  // withMatrix: false when kept factors will be used and only the right-hand side is needed.
  SystemAssembly(std::vector<Space> spaces, bool withMatrix);

  int unknowns() const { return int(spaces_.size()); }
  int offset(int q) const { return offset_[q]; }
  int size() const { return offset_.back(); }
  const Space& space(int q) const { return spaces_[q]; }
  const SparsePattern& pattern() const { return pattern_; }

  // Equation q: the element integrals of its operator terms, tested with the basis of unknown q, and
  // its right-hand side.
  void addEquation(int q, CoefficientSource& c);
  // With a dnu term on the edges with these labels: the Robin term and the boundary right-hand side.
  // A later condition of equation q on the same edge replaces the earlier one.
  void addRobin(int q, std::span<const int> labels, CoefficientSource& c);
  // Dirichlet values of unknown q at every degree of freedom of the edges with these labels.
  void addDirichlet(int q, std::span<const int> labels, CoefficientSource& c);
  // Adds the boundary terms kept by addRobin, once the statements have run.
  void finish();

  // Null when built without matrix.
  std::unique_ptr<SparseMatrix<double>> matrix;
  std::vector<double> rhs;
  std::vector<char> constrained;
  std::vector<double> value;  // of the constrained unknowns

private:
  // The Robin terms of one equation on one edge: positions in the matrix values and in rhs.
  struct EdgeTerms {
    std::vector<std::pair<long, double>> matrix;
    std::vector<std::pair<int, double>> rhs;
  };
  std::map<long, EdgeTerms> robin_;  // by equation * edges + edge
  std::vector<Space> spaces_;
  std::vector<int> offset_;
  SparsePattern pattern_;
  int degree_;  // of the rule in the triangles
};
