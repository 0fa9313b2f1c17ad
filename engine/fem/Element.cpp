/*
 * Defines the constant, linear and quadratic elements as constant objects, each pairing its nodes
 * with a shape and a slope function in the same local order. The slopes treat the three
 * barycentric coordinates as independent variables, and gradients combines them with the
 * triangle's own gradients by the chain rule to get x and y derivatives.
 */
#include "fem/Element.h"

void Element::gradients(const BarycentricGradients& g, const double lambda[3], double* dx, double* dy) const {
  double d[kMaxLocal][3];
  shapeSlopes(lambda, d);
  for (int i = 0; i < count(); ++i) {
    dx[i] = d[i][0] * g.dx[0] + d[i][1] * g.dx[1] + d[i][2] * g.dx[2];
    dy[i] = d[i][0] * g.dy[0] + d[i][1] * g.dy[1] + d[i][2] * g.dy[2];
  }
}

namespace {

constexpr double kThird = 1.0 / 3;

void constantShape(const double*, double* phi) { phi[0] = 1; }
void constantSlopes(const double*, double (*d)[3]) { d[0][0] = d[0][1] = d[0][2] = 0; }

void linearShape(const double* l, double* phi) {
  for (int i = 0; i < 3; ++i) phi[i] = l[i];
}
void linearSlopes(const double*, double (*d)[3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) d[i][j] = i == j;
}

// Corners: lambda_i (2 lambda_i - 1); side i: 4 lambda_{i+1} lambda_{i+2}.
void quadraticShape(const double* l, double* phi) {
  // At the middle of side 0, l = (0, 0.5, 0.5): phi[3] = 4 * 0.5 * 0.5 = 1 and the other five are
  // 0.
  for (int i = 0; i < 3; ++i) {
    phi[i] = l[i] * (2 * l[i] - 1);
    phi[3 + i] = 4 * l[(i + 1) % 3] * l[(i + 2) % 3];
  }
}
void quadraticSlopes(const double* l, double (*d)[3]) {
  for (int i = 0; i < 3; ++i) {
    const int a = (i + 1) % 3, b = (i + 2) % 3;
    d[i][i] = 4 * l[i] - 1;
    d[i][a] = d[i][b] = 0;
    d[3 + i][i] = 0;
    d[3 + i][a] = 4 * l[b];
    d[3 + i][b] = 4 * l[a];
  }
}

// The vector member makes these objects initialised at run time, so static initialisers in other
// files must not rely on them.
const Element kP0{"femp0", 0, 0, 1, 0, {{kThird, kThird, kThird}}, constantShape, constantSlopes};
const Element kP1{"femp1", 1, 0, 0, 1, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, linearShape, linearSlopes};
const Element kP2{"femp2",
                  1,
                  1,
                  0,
                  2,
                  {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}},
                  quadraticShape,
                  quadraticSlopes};

}  // namespace

const Element& Element::p0() { return kP0; }
const Element& Element::p1() { return kP1; }
const Element& Element::p2() { return kP2; }

namespace {
const Element* const kAll[] = {&kP0, &kP1, &kP2};
}  // namespace

std::span<const Element* const> Element::all() { return kAll; }

// The match is exact, and the result points to the shared object, so elements can be compared by
// address.
const Element* Element::named(std::string_view keyword) {
  for (const Element* e : kAll)
    if (keyword == e->keyword) return e;
  return nullptr;
}
