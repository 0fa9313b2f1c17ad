#pragma once
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "fem/Grid.h"

// Gradients of the barycentric coordinates of one triangle, constant on it.
struct BarycentricGradients {
  double dx[3], dy[3];
};

// (a.y - b.y) / 2A and (b.x - a.x) / 2A for the two other corners a, b of each corner. Inline: the
// assembly asks for it in every triangle.
inline BarycentricGradients barycentricGradients(const GridTriangle& s) {
  BarycentricGradients g;
  for (int j = 0; j < 3; ++j) {
    const GridVertex& a = *s.v[(j + 1) % 3];
    const GridVertex& b = *s.v[(j + 2) % 3];
    g.dx[j] = (a.y - b.y) / (2 * s.area);
    g.dy[j] = (b.x - a.x) / (2 * s.area);
  }
  return g;
}

// A finite element on the reference triangle, as data. Its local degrees of freedom come in this
// order: perVertex for each corner 0, 1, 2; perEdge for each side 0, 1, 2 (side i is opposite corner
// i and runs from corner i+1 to corner i+2); perTriangle inside.
struct Element {
  static constexpr int kMaxLocal = 10;

  const char* keyword;  // the declaration word of the language
  int perVertex, perEdge, perTriangle;
  int degree;  // of the polynomials
  // Barycentric coordinates of the support point of each local degree of freedom.
  std::vector<std::array<double, 3>> nodes;
  // phi[i] at lambda, for every local degree of freedom.
  void (*shape)(const double lambda[3], double* phi);
  // d[i][j] = d phi_i / d lambda_j at lambda.
  void (*shapeSlopes)(const double lambda[3], double (*d)[3]);

  int count() const { return 3 * perVertex + 3 * perEdge + perTriangle; }
  bool continuous() const { return perTriangle == 0 || perVertex + perEdge > 0; }
  bool piecewiseConstant() const { return count() == 1 && perTriangle == 1; }
  // d phi_i / dx and / dy at lambda in a triangle of gradients g.
  void gradients(const BarycentricGradients& g, const double lambda[3], double* dx, double* dy) const;

  static const Element& p0();
  static const Element& p1();
  static const Element& p2();
  // The element a declaration word names, or null.
  static const Element* named(std::string_view keyword);
  static std::span<const Element* const> all();
};
