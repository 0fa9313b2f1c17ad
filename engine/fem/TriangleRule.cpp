/*
 * Holds fixed quadrature tables and picks one by polynomial degree. The spans returned view static
 * arrays, so callers may keep them.
 */
#include "fem/TriangleRule.h"

#include <array>
#include <cmath>

#include "core/clerror.h"

namespace {

// Must stay first: the constants below are computed from it in order of definition.
const double kRoot15 = std::sqrt(15.0);
const double kA1 = (6 - kRoot15) / 21, kB1 = (9 + 2 * kRoot15) / 21, kW1 = (155 - kRoot15) / 1200;
const double kA2 = (6 + kRoot15) / 21, kB2 = (9 - 2 * kRoot15) / 21, kW2 = (155 + kRoot15) / 1200;
const double kThird = 1.0 / 3;

const std::array<RulePoint, 3> kMidpoints{{{{0.5, 0.5, 0}, kThird}, {{0, 0.5, 0.5}, kThird}, {{0.5, 0, 0.5}, kThird}}};

// The weights add up to 1: 9/40 + 3 kW1 + 3 kW2 = 0.225 + 0.775.
const std::array<RulePoint, 7> kSeven{{{{kThird, kThird, kThird}, 9.0 / 40},
                                       {{kA1, kA1, kB1}, kW1},
                                       {{kA1, kB1, kA1}, kW1},
                                       {{kB1, kA1, kA1}, kW1},
                                       {{kA2, kA2, kB2}, kW2},
                                       {{kA2, kB2, kA2}, kW2},
                                       {{kB2, kA2, kA2}, kW2}}};

const double kGauss = std::sqrt(0.6) / 2;
const std::array<EdgePoint, 3> kEdge{{{0.5 - kGauss, 5.0 / 18}, {0.5, 8.0 / 18}, {0.5 + kGauss, 5.0 / 18}}};

}  // namespace

// Degree 3 already takes the seven points; 6 throws, so P2 products with a linear coefficient just
// fit.
std::span<const RulePoint> triangleRule(int degree) {
  if (degree <= 2) return kMidpoints;
  if (degree <= 5) return kSeven;
  throw ErrorExec(Chaine(" no quadrature rule of this degree"));
}

std::span<const EdgePoint> edgeRule() { return kEdge; }
