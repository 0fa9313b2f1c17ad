#pragma once
#include "core/vect.h"

class Grid;

// Values of a finite-element function with a counted reference to the grid they belong to.
class EFSpace {
public:
  Vector<double> values;  // nv of them for a P1, nt for a P0
  Grid* g = nullptr;

  // n values (none when n <= 0); takes a reference on g when given.
  EFSpace(Grid* g, int n);
  EFSpace(const EFSpace&) = delete;
  EFSpace& operator=(const EFSpace&) = delete;
  virtual ~EFSpace();

  virtual double valueOnTriangle(int k, double l0, double l1, double l2) const = 0;
  virtual double valueAtVertex(int i) const = 0;
  // Located in g's generator mesh; a point outside is taken at its projection on the boundary.
  virtual double valueAtPoint(double x, double y) const = 0;
  virtual void resizeToGrid() = 0;

  // Moves the function to G (nothing when it is there already); the values are resized, not set.
  virtual void attach(Grid* G);
  // Takes the values and grid of fresh, which leaves with the old ones (released when it goes).
  void take(EFSpace& fresh);

protected:
  // Values are read only once a statement filled them.
  void requireValues() const;
  void resizeValues(int n);
};

// Continuous, linear on each triangle: one value per vertex.
class P1 : public EFSpace {
public:
  explicit P1(Grid* g = nullptr, int n = 0) : EFSpace(g, n) {}
  double valueOnTriangle(int k, double l0, double l1, double l2) const override;
  double valueAtVertex(int i) const override;
  double valueAtPoint(double x, double y) const override;
  void resizeToGrid() override;
  // Weighted sum of the corner values of triangle k, formed in double precision.
  double interpolate(int k, const double w[3]) const;
};

// Constant on each triangle: one value per triangle.
class P0 : public EFSpace {
public:
  explicit P0(Grid* g = nullptr, int n = 0) : EFSpace(g, n) {}
  double valueOnTriangle(int k, double l0, double l1, double l2) const override;
  // Mean of the values of the triangles around vertex i, weighted by their areas.
  double valueAtVertex(int i) const override;
  double valueAtPoint(double x, double y) const override;
  void resizeToGrid() override;
};
