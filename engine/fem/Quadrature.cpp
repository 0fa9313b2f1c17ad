#include "fem/Quadrature.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <utility>

#include "core/clerror.h"

namespace {

// The n-point Gauss–Jacobi rule for the weight (1 - u)^alpha on [0, 1], alpha 0 (Gauss–Legendre) or 1.
struct GaussJacobi {
  std::vector<double> nodes, weights;
};

// P_n^(alpha, 0)(t) and its derivative on [-1, 1], by the three-term recurrence.
std::pair<double, double> jacobi(int n, double alpha, double t) {
  double previous = 1, p = ((alpha + 2) * t + alpha) / 2;
  if (n == 0) return {1, 0};
  for (int k = 2; k <= n; ++k) {
    const double s = 2 * k + alpha;
    const double next =
        ((s - 1) * ((s - 2) * s * t + alpha * alpha) * p - 2 * (k + alpha - 1) * (k - 1) * s * previous) /
        (2 * k * (k + alpha) * (s - 2));
    previous = p;
    p = next;
  }
  const double s = 2 * n + alpha;
  return {p, (n * (alpha - s * t) * p + 2 * (n + alpha) * n * previous) / (s * (1 - t * t))};
}

GaussJacobi gaussJacobi(int n, int alpha) {
  std::vector<double> roots;
  for (int k = 1; k <= n; ++k) {
    // Newton from the asymptotic place of the k-th root, the roots found so far divided out.
    double t = std::cos(std::numbers::pi * (k - 0.25 + alpha / 2.0) / (n + (alpha + 1) / 2.0));
    for (int iteration = 0; iteration < 100; ++iteration) {
      const auto [p, dp] = jacobi(n, alpha, t);
      double found = 0;
      for (const double r : roots) found += 1 / (t - r);
      const double step = p / (dp - p * found);
      t -= step;
      if (std::fabs(step) <= 1e-17 * std::max(1.0, std::fabs(t))) break;
    }
    roots.push_back(t);
  }
  std::sort(roots.begin(), roots.end());
  GaussJacobi g;
  // w = 2^(alpha+1) / ((1 - t²) P'(t)²) on [-1, 1]; the map to [0, 1] divides it by 2^(alpha+1).
  for (const double t : roots) {
    const double dp = jacobi(n, alpha, t).second;
    g.nodes.push_back((1 + t) / 2);
    g.weights.push_back(1 / ((1 - t * t) * dp * dp));
  }
  return g;
}

// The collapsed product rule with n² points, exact to degree 2n - 1: u = λ1 with the weight 1 - u of
// the collapse, v along the collapsed direction, λ2 = (1 - u) v.
TriangleRule collapsedGauss(int n) {
  const GaussJacobi across = gaussJacobi(n, 1), along = gaussJacobi(n, 0);
  TriangleRule rule;
  rule.degree = 2 * n - 1;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double u = across.nodes[i], v = along.nodes[j];
      rule.points.push_back({{(1 - u) * (1 - v), u, (1 - u) * v}, 2 * across.weights[i] * along.weights[j]});
    }
  return rule;
}

// The points with barycentric coordinates (a, a, 1 - 2a) in the three rotations.
void addOrbit(TriangleRule& rule, double a, double weight) {
  const double b = 1 - 2 * a;
  rule.points.push_back({{a, a, b}, weight});
  rule.points.push_back({{b, a, a}, weight});
  rule.points.push_back({{a, b, a}, weight});
}

// The six points with barycentric coordinates a, b and 1 - a - b in every order.
void addOrbit(TriangleRule& rule, double a, double b, double weight) {
  const double c = 1 - a - b;
  for (const auto& l : {std::array{a, b, c}, {c, a, b}, {b, c, a}, {b, a, c}, {c, b, a}, {a, c, b}})
    rule.points.push_back({{l[0], l[1], l[2]}, weight});
}

// A rule with the symmetries of the triangle: a weight at the centroid (0: none), orbits of three
// points (a, weight) and of six (a, b, weight).
TriangleRule symmetric(int degree, double centroid, std::initializer_list<std::array<double, 2>> threes,
                       std::initializer_list<std::array<double, 3>> sixes) {
  TriangleRule rule;
  rule.degree = degree;
  if (centroid > 0) rule.points.push_back({{1.0 / 3, 1.0 / 3, 1.0 / 3}, centroid});
  for (const auto& [a, w] : threes) addOrbit(rule, a, w);
  for (const auto& [a, b, w] : sixes) addOrbit(rule, a, b, w);
  return rule;
}

// Rules of Dunavant's shapes (12, 16, 19 and 25 points), their coordinates and weights solved for to
// 20 digits by Newton's method on the moment equations.
TriangleRule symmetric6() {
  return symmetric(6, 0, {{0.0630890144915022301801, 0.0508449063702068195474}, {0.249286745170910412273, 0.116786275726379381278}},
                   {{0.0531450498448169409641, 0.310352451033784412353, 0.0828510756183735662655}});
}

TriangleRule symmetric8() {
  return symmetric(8, 0.144315607677787191394,
                   {{0.459292588292723168457, 0.0950916342672846110932},
                    {0.170569307751760219766, 0.103217370534718244845},
                    {0.0505472283170309737423, 0.0324584976231980776324}},
                   {{0.00839477740995762855861, 0.263112829634638070475, 0.0272303141744350013153}});
}

TriangleRule symmetric9() {
  return symmetric(9, 0.0971357962827992851479,
                   {{0.489682519198737831086, 0.0313347002271387022107},
                    {0.437089591492936956302, 0.0778275410047744251797},
                    {0.188203535619032838423, 0.0796477389272102538501},
                    {0.0447295133944526990816, 0.0255776756586980191788}},
                   {{0.0368384120547363302272, 0.221962989160765637956, 0.0432835393772894189428}});
}

TriangleRule symmetric10() {
  return symmetric(10, 0.0908179903827555324585,
                   {{0.485577633383657838832, 0.0367259577564660775251}, {0.109481575485036586154, 0.0453210594355277632767}},
                   {{0.141707219414878369032, 0.307939838764121045616, 0.072757916845420767511},
                    {0.0250035347626858203328, 0.246672560639901535402, 0.0283272425310570224286},
                    {0.00954081540029950765612, 0.0668032510121996865422, 0.00942166696373270090899}});
}

// Radon's seven-point rule, exact to degree 5: the centroid and two orbits, in closed form.
TriangleRule radon() {
  const double r = std::sqrt(15.0);
  return symmetric(5, 9.0 / 40, {{(6 - r) / 21, (155 - r) / 1200}, {(6 + r) / 21, (155 + r) / 1200}}, {});
}

TriangleRule oneOf(int degree, std::vector<TrianglePoint> points, bool equal) {
  TriangleRule rule;
  rule.degree = degree;
  rule.points = std::move(points);
  rule.equalWeights = equal;
  return rule;
}

// Rules by degree, index d for degree d (index 0 unused).
using TriangleTable = std::array<TriangleRule, TriangleRule::maxDegree + 1>;

TriangleTable triangleTable() {
  TriangleTable table;
  table[1] = oneOf(1, {{{1.0 / 3, 1.0 / 3, 1.0 / 3}, 1.0}}, true);
  table[2] = oneOf(2, {{{0.5, 0.5, 0}, 1.0 / 3}, {{0, 0.5, 0.5}, 1.0 / 3}, {{0.5, 0, 0.5}, 1.0 / 3}}, true);
  table[3] = collapsedGauss(2);
  table[4] = table[5] = radon();
  table[6] = symmetric6();
  table[7] = table[8] = symmetric8();
  table[9] = symmetric9();
  table[10] = symmetric10();
  for (int d = 11; d <= TriangleRule::maxDegree; ++d) table[d] = collapsedGauss(d / 2 + 1);
  return table;
}

SegmentRule gaussLegendre(int n) {
  const GaussJacobi g = gaussJacobi(n, 0);
  SegmentRule rule;
  rule.degree = 2 * n - 1;
  for (int i = 0; i < n; ++i) rule.points.push_back({{1 - g.nodes[i], g.nodes[i]}, g.weights[i]});
  return rule;
}

using SegmentTable = std::array<SegmentRule, SegmentRule::maxDegree + 1>;

SegmentTable segmentTable() {
  SegmentTable table;
  table[1] = SegmentRule{1, {{{0.5, 0.5}, 1.0}}};
  const double h = 0.5 / std::sqrt(3.0);
  table[2] = table[3] = SegmentRule{3, {{{0.5 + h, 0.5 - h}, 0.5}, {{0.5 - h, 0.5 + h}, 0.5}}};
  for (int d = 4; d <= SegmentRule::maxDegree; ++d) table[d] = gaussLegendre(d / 2 + 1);
  return table;
}

void checkDegree(int degree, int max) {
  if (degree < 1 || degree > max)
    throw ErrorExec(Chaine(" There is no quadrature rule of this degree: the degrees are 1 to ") +
                    Chaine(std::to_string(max).c_str()));
}

}  // namespace

const TriangleRule& TriangleRule::ofDegree(int degree) {
  checkDegree(degree, maxDegree);
  static const TriangleTable table = triangleTable();
  return table[degree];
}

const TriangleRule& TriangleRule::centroid() { return ofDegree(1); }

const TriangleRule& TriangleRule::sideMidpoints() { return ofDegree(2); }

const SegmentRule& SegmentRule::ofDegree(int degree) {
  checkDegree(degree, maxDegree);
  static const SegmentTable table = segmentTable();
  return table[degree];
}

const SegmentRule& SegmentRule::midpoint() { return ofDegree(1); }

const SegmentRule& SegmentRule::twoPointGauss() { return ofDegree(2); }
