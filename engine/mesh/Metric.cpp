/*
 * Works with symmetric 2x2 metrics whose eigenvalues are 1/h² for a mesh size h along each axis.
 * Eigenvectors serve interpolation, which averages sizes rather than matrix entries, and a basis
 * diagonalising two metrics at once serves their intersection. Measuring a segment splits it until
 * its length varies almost linearly and leaves per-thread tables, which the abscissa search
 * inverts to find the point at a given fraction of the length.
 */
#include "mesh/Metric.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "mesh/GeneratorContext.h"
#include "mesh/MeshCheck.h"
#include "core/verbosity.h"

namespace zent {

MetricEigen::MetricEigen(const Metric& m) {
  const double n = m.a11 * m.a11 + m.a22 * m.a22 + m.a21 * m.a21;
  if (n < 1e-30) return;  // both eigenvalues 0
  const double s = m.a11 + m.a22;
  const double disc = s * s - 4 * (m.a11 * m.a22 - m.a21 * m.a21);
  // Nearly equal eigenvalues give no reliable direction, so both take the mean and v is not set
  // here.
  if (disc < 1e-5 * n) {
    lambda1 = lambda2 = s / 2;
    return;
  }
  const double r = std::sqrt(disc);
  lambda1 = (s - r) / 2;
  lambda2 = (s + r) / 2;
  const double p = m.a11 - lambda1, q = m.a22 - lambda1;
  // v belongs to lambda1, the smaller eigenvalue, and is orthogonal to a row of m - lambda1·I; the
  // longer row is used because the other may vanish.
  if (p * p + m.a21 * m.a21 > q * q + m.a21 * m.a21)
    v = R2(m.a21, -p) / std::sqrt(p * p + m.a21 * m.a21);
  else
    v = R2(q, -m.a21) / std::sqrt(q * q + m.a21 * m.a21);
}

Metric MetricEigen::metric() const {
  const R2 w = v.perp();
  return {lambda1 * v.x * v.x + lambda2 * w.x * w.x, lambda1 * v.x * v.y + lambda2 * w.x * w.y,
          lambda1 * v.y * v.y + lambda2 * w.y * w.y};
}

namespace {

// v·vᵀ/hv² + w·wᵀ/hw² with w = v turned.
Metric FromSizes(const R2& v, double hv, double hw) {
  return MetricEigen(1 / (hv * hv), 1 / (hw * hw), v).metric();
}

}  // namespace

Metric Interpolate(double a, const Metric& ma, double b, const Metric& mb) {
  if (ma == mb) return ma;  // the common case of a uniform size
  const Metric mix(a * ma.a11 + b * mb.a11, a * ma.a21 + b * mb.a21, a * ma.a22 + b * mb.a22);
  const R2 v = MetricEigen(mix).v, w = v.perp();
  // The mix only supplies the axes. Along each, 1/length is a size: sizes 1 and 3 at weights 0.5
  // give 2, so an eigenvalue of 1/4.
  const double hv = a / ma.length(v) + b / mb.length(v);
  const double hw = a / ma.length(w) + b / mb.length(w);
  return FromSizes(v, hv, hw);
}

Metric Interpolate(double a, const Metric& ma, double b, const Metric& mb, double c, const Metric& mc) {
  // Exact only for weights that add up to 1.
  if (ma == mb && mb == mc) return ma;
  const Metric mix(a * ma.a11 + b * mb.a11 + c * mc.a11, a * ma.a21 + b * mb.a21 + c * mc.a21,
                   a * ma.a22 + b * mb.a22 + c * mc.a22);
  const R2 v = MetricEigen(mix).v, w = v.perp();
  const double hv = a / ma.length(v) + b / mb.length(v) + c / mc.length(v);
  const double hw = a / ma.length(w) + b / mb.length(w) + c / mc.length(w);
  return FromSizes(v, hv, hw);
}

namespace {

// Unit vector orthogonal to the larger row of m1 - lambda·m2.
R2 KernelDirection(const Metric& m1, const Metric& m2, double lambda) {
  const R2 r1(m1.a11 - lambda * m2.a11, m1.a21 - lambda * m2.a21);
  const R2 r2(m1.a21 - lambda * m2.a21, m1.a22 - lambda * m2.a22);
  const R2 r = (r1, r1) > (r2, r2) ? r1 : r2;
  const double n = std::sqrt((r, r));
  // A zero row means that every direction is in the kernel, so any unit vector will do.
  return n > 0 ? R2(-r.y, r.x) / n : R2(1, 0);
}

}  // namespace

SimultaneousReduction::SimultaneousReduction(const Metric& m1, const Metric& m2) {
  // lambda1 and lambda2 are the roots of det(m1 - λ·m2) = d2·λ² + g·λ + det(m1): diag(1, 4) and
  // diag(4, 1) give g = -17, d2 = 4, disc = 225 and roots 0.25 and 4.
  const double g = 2 * m1.a21 * m2.a21 - (m2.a11 * m1.a22 + m2.a22 * m1.a11);
  const double d2 = m2.det();
  const double p = m1.det() * d2;
  const double disc = g * g - 4 * p;
  if (std::abs(p) + g * g < 1e-20 || disc < 1e-4 * g * g) {
    lambda1 = lambda2 = std::abs(d2) < 1e-30 ? 0 : -g / (2 * d2);
    // Nearly proportional metrics: any basis orthogonal for m2 diagonalises both. The axes are one
    // only when m2 is diagonal; its eigenvectors always are, and keep a rotated anisotropy.
    const MetricEigen eig(m2);
    e1 = eig.v;
    e2 = R2(-eig.v.y, eig.v.x);
    return;
  }
  const double r = std::sqrt(disc);
  lambda1 = (-g - r) / (2 * d2);
  lambda2 = (-g + r) / (2 * d2);
  e1 = KernelDirection(m1, m2, lambda1);
  e2 = KernelDirection(m1, m2, lambda2);
}

bool Intersect(Metric& m1, const Metric& m2) {
  const SimultaneousReduction red(m1, m2);
  const double a1 = m1(red.e1), b1 = m2(red.e1);
  const double a2 = m1(red.e2), b2 = m2(red.e2);
  // m1 stays unchanged when m2 asks for a smaller size on neither axis; the negated tests also end
  // here on NaN.
  if (!(b1 > a1) && !(b2 > a2)) return false;
  // The larger value is the smaller size: diag(1, 4) and diag(4, 1) give diag(4, 4). e1 and e2
  // need not be orthogonal, hence P⁻¹ and not Pᵀ.
  const double d1 = std::max(a1, b1), d2 = std::max(a2, b2);
  // P⁻ᵀ·diag(d1, d2)·P⁻¹ with P = [e1 e2]
  const R2 e1 = red.e1, e2 = red.e2;
  const double dp = e1.x * e2.y - e2.x * e1.y;
  const R2 q1(e2.y / dp, -e2.x / dp);   // first row of P⁻¹
  const R2 q2(-e1.y / dp, e1.x / dp);   // second row of P⁻¹
  m1 = Metric(d1 * q1.x * q1.x + d2 * q2.x * q2.x, d1 * q1.x * q1.y + d2 * q2.x * q2.y,
              d1 * q1.y * q1.y + d2 * q2.y * q2.y);
  return true;
}

double LengthBetween(double la, double lb) {
  // Equal lengths would make the formula below 0/0; lengths 1 and 2 give 2·ln 2, about 1.386.
  if (std::abs(la - lb) < 1e-6 * std::max({la, lb, 1e-20})) return (la + lb) / 2;
  return la * lb * std::log(la / lb) / (la - lb);
}

namespace {

constexpr int kMaxSegments = 512;

// Tables of the last measurement, read by the abscissa search.
struct SegmentTables {
  int n = 0;
  double total = 0;
  double length[kMaxSegments];
  double halfParam[kMaxSegments];
};
// Scratch of one call, so the thread's own.
thread_local SegmentTables tables;

}  // namespace

double LengthInterpole(const Metric& ma, const Metric& mb, const R2& ab) {
  struct Pending {
    Metric m0, m1;
    double l0, l1, h;
  };
  if (ma == mb) {  // a uniform size: one segment, what the halving below would also find
    const double l = ma.length(ab);
    tables.n = 1;
    tables.total = tables.length[0] = l;
    tables.halfParam[0] = 0.5;
    return l;
  }
  Pending stack[32];
  int top = 0, splits = 0;
  stack[top++] = {ma, mb, ma.length(ab), mb.length(ab), 0.5};
  double total = 0, sum = 0;
  int n = 0;
  while (top > 0) {
    Pending& s = stack[top - 1];
    // h is half the piece's share of the segment, which makes this the trapezoid rule: lengths 1
    // and 2 over the whole give 3·0.5 = 1.5.
    const double m = (s.l0 + s.l1) * s.h;
    // 500 splits make at most 501 pieces, within the 512 table entries, and the depth test keeps
    // top within the 32 slots.
    if (m > 0.1 && top - 1 < 30 && splits < 500) {
      const Metric mm = Interpolate(0.5, s.m0, 0.5, s.m1);
      const double lm = mm.length(ab);
      if (std::abs(s.l0 + s.l1 - 2 * lm) > 0.001 * s.l0) {
        // Built before s, a reference into the stack, is overwritten. The half nearer ma goes on
        // top, so pieces finish in order from ma to mb and the tables accumulate along the
        // segment.
        const Pending lo{s.m0, mm, s.l0, lm, s.h / 2};
        s = {mm, s.m1, lm, s.l1, s.h / 2};
        stack[top++] = lo;
        ++splits;
        continue;
      }
    }
    total += m;
    sum += s.h;
    meshCheck(n < kMaxSegments, MeshCheck::LengthTable, "i<512");
    tables.length[n] = total;
    tables.halfParam[n] = sum;
    ++n;
    --top;
  }
  tables.n = n;
  tables.total = total;
  if (n > 200 && longMeasureWarnings < 10 && verbosity >= 0) {
    ++longMeasureWarnings;
    std::printf("Warning LengthInterpole: ( i = %d l = %g sss %g ) %g\n", n, total, sum, 0.1);
  }
  return total;
}

double AbscissaInterpole(const Metric& ma, const Metric& mb, const R2& ab, double s, bool reuse) {
  // With reuse, this thread's last measurement must have been of the same ma, mb and ab.
  if (!reuse) LengthInterpole(ma, mb, ab);
  const double* L = tables.length;
  const double* S = tables.halfParam;
  const int n = tables.n;
  const double t = s * tables.total;
  double r;
  if (!(tables.total > 0))
    r = s;  // a segment of no length: every fraction is its own abscissa
  else if (t <= L[0])
    r = 2 * S[0] * t / L[0];
  else if (t >= L[n - 1])
    r = 1;
  else {
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (L[mid] < t ? lo : hi) = mid;
    }
    // Linear between two entries, doubled because S ends at 0.5: L = {1, 3}, S = {0.25, 0.5} and t
    // = 1.5 give 0.625.
    r = 2 * ((L[hi] - t) * S[lo] + (t - L[lo]) * S[hi]) / (L[hi] - L[lo]);
  }
  meshCheck(r <= 1 && r >= 0, MeshCheck::Abscissa, "r<=1 && r>=0");
  return r;
}

std::ostream& operator<<(std::ostream& f, const Metric& m) {
  const MetricEigen e(m);
  // Prints sizes, not eigenvalues; an eigenvalue of 0 shows as inf.
  return f << "{" << 1 / std::sqrt(e.lambda1) << "," << 1 / std::sqrt(e.lambda2) << ","
           << "[" << e.v.x << "," << e.v.y << "]"
           << "}";
}

}  // namespace zent
