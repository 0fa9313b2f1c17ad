#pragma once
#include <vector>

#include "core/vect.h"
#include "fem/Space.h"

class Grid;

// A finite-element function: an element, a counted reference to the grid it lives on and one value
// per degree of freedom of that space (for P1 one per vertex, P0 one per triangle, P2 the vertices
// then the edges in the grid's edge numbering).
class Function {
public:
  Vector<double> values;
  Grid* g = nullptr;
  const Element* element;

  // n values (none when n <= 0); takes a reference on g when given.
  explicit Function(const Element& e, Grid* g = nullptr, int n = 0);
  Function(const Function&) = delete;
  Function& operator=(const Function&) = delete;
  virtual ~Function();

  Space space() const { return Space(*g, *element); }
  // At barycentric (l0, l1, l2) of triangle k.
  double valueOnTriangle(int k, double l0, double l1, double l2) const;
  // The value of a vertex; for a discontinuous function, the mean of its triangles' values weighted
  // by their areas.
  double valueAtVertex(int i) const;
  // Located in g's generator mesh; a point outside is taken at its projection on the boundary.
  double valueAtPoint(double x, double y) const;
  // The same with the triangle and weights found, the sum formed from zero in the local order.
  double interpolate(int k, const double w[3]) const;
  // d/dx and d/dy at barycentric lambda of triangle k.
  std::array<double, 2> gradient(int k, const double lambda[3]) const;
  std::vector<double> atVertices() const;
  void resizeToGrid();

  // Moves the function to G (nothing when it is there already); the values are resized, not set.
  virtual void attach(Grid* G);
  // Takes the values and grid of fresh, which leaves with the old ones (released when it goes).
  void take(Function& fresh);
  // Values are read only once a statement filled them.
  void requireValues() const;

private:
  double meanAround(int i) const;
};
