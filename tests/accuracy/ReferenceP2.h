#pragma once
// An independent P2 solver for the accuracy tests, with P1 unknowns beside P2 ones (Taylor–Hood):
// its own numbering of the side nodes, its own quadrature (a collapsed 4 x 4 Gauss–Legendre rule,
// exact to degree 6, and 3-point Gauss–Legendre on the sides), Dirichlet values eliminated, a banded
// Cholesky factorisation, and for saddle points conjugate gradients on the Schur complement of the
// constraint unknowns (the pressure). It works on the meshes of StructuredMeshes.h and shares no code
// with the engine.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "StructuredMeshes.h"

namespace referenceP2 {

using Field = std::function<double(double, double)>;
// A boundary flux g(x, y, nx, ny), n the outward unit normal.
using Flux = std::function<double(double, double, double, double)>;

struct Point {
  double x, y;
};

// Barycentric coordinates and weight (summing to 1) of a point of a rule on the triangle.
struct TrianglePoint {
  double l[3];
  double w;
};

// 4-point Gauss–Legendre on [0, 1]: (t, w).
inline std::array<std::pair<double, double>, 4> gauss4() {
  const double a = std::sqrt(3.0 / 7 - 2.0 / 7 * std::sqrt(6.0 / 5)), b = std::sqrt(3.0 / 7 + 2.0 / 7 * std::sqrt(6.0 / 5));
  const double wa = (18 + std::sqrt(30.0)) / 36, wb = (18 - std::sqrt(30.0)) / 36;
  return {{{(1 - b) / 2, wb / 2}, {(1 - a) / 2, wa / 2}, {(1 + a) / 2, wa / 2}, {(1 + b) / 2, wb / 2}}};
}

// x = s, y = (1 - s) t with the Jacobian 1 - s: exact for degree 6 in x and y.
inline const std::vector<TrianglePoint>& triangleRule() {
  static const std::vector<TrianglePoint> rule = [] {
    std::vector<TrianglePoint> r;
    for (const auto& [s, ws] : gauss4())
      for (const auto& [t, wt] : gauss4()) r.push_back({{(1 - s) * (1 - t), s, (1 - s) * t}, 2 * ws * wt * (1 - s)});
    return r;
  }();
  return rule;
}

// 3-point Gauss–Legendre on [0, 1], exact to degree 5.
inline std::array<std::pair<double, double>, 3> gauss3() {
  const double a = std::sqrt(0.6) / 2;
  return {{{0.5 - a, 5.0 / 18}, {0.5, 8.0 / 18}, {0.5 + a, 5.0 / 18}}};
}

// The P2 nodes of a mesh: the vertices, then one node per side, at its middle.
struct Nodes {
  int nv = 0, ne = 0;
  std::vector<std::array<int, 2>> edge;   // ends of each side
  std::vector<std::array<int, 3>> sides;  // per triangle, the side from corner m to corner m + 1
  std::vector<int> triangles;             // triangles along each side: 1 on the boundary
  std::vector<Point> xy;                  // vertices, then side middles

  explicit Nodes(const TextMesh& m) : nv(int(m.xy.size())) {
    std::map<std::pair<int, int>, int> number;
    for (const auto& t : m.tri) {
      std::array<int, 3> s{};
      for (int c = 0; c < 3; ++c) {
        const int a = t[c], b = t[(c + 1) % 3];
        const auto key = std::minmax(a, b);
        const auto [at, added] = number.emplace(key, ne);
        if (added) {
          edge.push_back({a, b});  // oriented as in its first triangle
          triangles.push_back(0);
          ++ne;
        }
        ++triangles[at->second];
        s[c] = at->second;
      }
      sides.push_back(s);
    }
    for (const auto& p : m.xy) xy.push_back({p[0], p[1]});
    for (const auto& e : edge) xy.push_back({(xy[e[0]].x + xy[e[1]].x) / 2, (xy[e[0]].y + xy[e[1]].y) / 2});
  }
  int count(int degree) const { return degree == 2 ? nv + ne : nv; }
};

// The shape functions of degree 1 (the corners) or 2 (the corners, then the sides (0, 1), (1, 2),
// (2, 0)) at barycentric l, with their gradients from those of the barycentric coordinates.
struct Shapes {
  int n = 0;
  double phi[6], dx[6], dy[6];
  Shapes(int degree, const double l[3], const double gx[3], const double gy[3]) : n(degree == 2 ? 6 : 3) {
    if (degree == 1) {
      for (int i = 0; i < 3; ++i) {
        phi[i] = l[i];
        dx[i] = gx[i];
        dy[i] = gy[i];
      }
      return;
    }
    for (int i = 0; i < 3; ++i) {
      phi[i] = l[i] * (2 * l[i] - 1);
      dx[i] = (4 * l[i] - 1) * gx[i];
      dy[i] = (4 * l[i] - 1) * gy[i];
      const int j = (i + 1) % 3;
      phi[3 + i] = 4 * l[i] * l[j];
      dx[3 + i] = 4 * (l[j] * gx[i] + l[i] * gx[j]);
      dy[3 + i] = 4 * (l[j] * gy[i] + l[i] * gy[j]);
    }
  }
};

// A triangle's corners, area and barycentric gradients.
struct Triangle {
  Point p[3];
  double area, gx[3], gy[3];
  Triangle(const TextMesh& m, int k) {
    for (int i = 0; i < 3; ++i) p[i] = {m.xy[m.tri[k][i]][0], m.xy[m.tri[k][i]][1]};
    const double s = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    area = std::fabs(s) / 2;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, l = (i + 2) % 3;
      gx[i] = (p[j].y - p[l].y) / s;
      gy[i] = (p[l].x - p[j].x) / s;
    }
  }
  Point at(const double l[3]) const {
    return {l[0] * p[0].x + l[1] * p[1].x + l[2] * p[2].x, l[0] * p[0].y + l[1] * p[1].y + l[2] * p[2].y};
  }
};

// The global node of local shape i of triangle k.
inline int nodeOf(const TextMesh& m, const Nodes& n, int k, int i) {
  return i < 3 ? m.tri[k][i] : n.nv + n.sides[k][i - 3];
}

// sum over q, k, a, b of form[q][k][a][b] ∫ D_b u_k D_a v_q (D_0 the value, D_1 = d/dx, D_2 = d/dy)
//   + ∫_natural robin[q] u_q v_q = ∫ f[q] v_q + ∫_natural flux[q] v_q,
// u_q = exact[q] on the boundary sides (ends a, b) where dirichlet(q, a, b). An unknown whose own
// block of the form is zero is a constraint (a pressure), solved for through its Schur complement.
struct Problem {
  int n = 1;
  std::vector<int> degree;
  std::vector<std::vector<std::array<std::array<double, 3>, 3>>> form;
  std::vector<Field> f, exact;
  std::function<bool(int q, Point a, Point b)> dirichlet;
  std::vector<double> robin;
  std::vector<Flux> flux;  // empty entries: no flux
};

// Values of each unknown at its nodes.
using Solution = std::vector<std::vector<double>>;

// Sparse rows, then packed.
class Matrix {
public:
  explicit Matrix(int n) : rows_(n) {}
  double& operator()(int i, int j) { return rows_[i][j]; }
  const std::map<int, double>& row(int i) const { return rows_[i]; }
  int size() const { return int(rows_.size()); }

private:
  std::vector<std::map<int, double>> rows_;
};

// Cholesky factors of a symmetric positive definite matrix in a band, the unknowns renumbered by
// order (order[k] = the unknown in place k).
class BandedCholesky {
public:
  BandedCholesky(const Matrix& a, std::vector<int> order) : n_(a.size()), order_(std::move(order)), place_(n_) {
    for (int k = 0; k < n_; ++k) place_[order_[k]] = k;
    for (int i = 0; i < n_; ++i)
      for (const auto& [j, v] : a.row(i)) band_ = std::max(band_, std::abs(place_[i] - place_[j]));
    l_.assign(std::size_t(n_) * (band_ + 1), 0.0);
    for (int i = 0; i < n_; ++i)
      for (const auto& [j, v] : a.row(i))
        if (place_[j] <= place_[i]) at(place_[i], place_[j]) = v;
    for (int i = 0; i < n_; ++i) {
      for (int j = std::max(0, i - band_); j <= i; ++j) {
        double s = at(i, j);
        for (int k = std::max(0, i - band_); k < j; ++k) s -= at(i, k) * at(j, k);
        if (j < i) {
          at(i, j) = s / at(j, j);
        } else {
          if (!(s > 0)) throw std::runtime_error("reference: the matrix is not positive definite");
          at(i, i) = std::sqrt(s);
        }
      }
    }
  }
  std::vector<double> solve(const std::vector<double>& b) const {
    std::vector<double> y(n_);
    for (int i = 0; i < n_; ++i) {
      double s = b[order_[i]];
      for (int k = std::max(0, i - band_); k < i; ++k) s -= at(i, k) * y[k];
      y[i] = s / at(i, i);
    }
    for (int i = n_ - 1; i >= 0; --i) {
      double s = y[i];
      for (int k = i + 1; k <= std::min(n_ - 1, i + band_); ++k) s -= at(k, i) * y[k];
      y[i] = s / at(i, i);
    }
    std::vector<double> x(n_);
    for (int i = 0; i < n_; ++i) x[order_[i]] = y[i];
    return x;
  }

private:
  double& at(int i, int j) { return l_[std::size_t(i) * (band_ + 1) + (i - j)]; }
  double at(int i, int j) const { return l_[std::size_t(i) * (band_ + 1) + (i - j)]; }
  int n_, band_ = 0;
  std::vector<int> order_, place_;
  std::vector<double> l_;
};

inline std::vector<double> multiply(const Matrix& a, const std::vector<double>& x) {
  std::vector<double> y(a.size());
  for (int i = 0; i < a.size(); ++i)
    for (const auto& [j, v] : a.row(i)) y[i] += v * x[j];
  return y;
}

inline double dot(const std::vector<double>& a, const std::vector<double>& b) {
  return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

inline Solution solve(const TextMesh& m, const Problem& pb) {
  const Nodes nodes(m);
  std::vector<int> offset{0};
  for (int k = 0; k < pb.n; ++k) offset.push_back(offset.back() + nodes.count(pb.degree[k]));
  const int total = offset.back();
  Matrix a(total);
  std::vector<double> b(total);
  for (int t = 0; t < int(m.tri.size()); ++t) {
    const Triangle tr(m, t);
    for (const TrianglePoint& qp : triangleRule()) {
      const Point x = tr.at(qp.l);
      const double w = qp.w * tr.area;
      std::vector<Shapes> s;
      for (int k = 0; k < pb.n; ++k) s.emplace_back(pb.degree[k], qp.l, tr.gx, tr.gy);
      for (int q = 0; q < pb.n; ++q) {
        const Shapes& v = s[q];
        for (int i = 0; i < v.n; ++i) {
          const int row = offset[q] + nodeOf(m, nodes, t, i);
          if (pb.f[q]) b[row] += w * pb.f[q](x.x, x.y) * v.phi[i];
          const double dv[3] = {v.phi[i], v.dx[i], v.dy[i]};
          for (int k = 0; k < pb.n; ++k) {
            const auto& c = pb.form[q][k];
            const Shapes& u = s[k];
            for (int j = 0; j < u.n; ++j) {
              const double du[3] = {u.phi[j], u.dx[j], u.dy[j]};
              double e = 0;
              for (int d1 = 0; d1 < 3; ++d1)
                for (int d2 = 0; d2 < 3; ++d2) e += c[d1][d2] * dv[d1] * du[d2];
              if (e != 0) a(row, offset[k] + nodeOf(m, nodes, t, j)) += w * e;
            }
          }
        }
      }
    }
  }
  // Boundary sides, oriented counter-clockwise in their triangle: the outward normal is on the right.
  std::vector<char> fixed(total);
  for (int t = 0; t < int(m.tri.size()); ++t)
    for (int c = 0; c < 3; ++c) {
      const int side = nodes.sides[t][c];
      if (nodes.triangles[side] != 1) continue;
      const int ia = m.tri[t][c], ib = m.tri[t][(c + 1) % 3];
      const Point pa = nodes.xy[ia], pb2 = nodes.xy[ib];
      const double len = std::hypot(pb2.x - pa.x, pb2.y - pa.y);
      const double nx = (pb2.y - pa.y) / len, ny = -(pb2.x - pa.x) / len;
      for (int q = 0; q < pb.n; ++q) {
        const bool p2 = pb.degree[q] == 2;
        const int ends[3] = {offset[q] + ia, offset[q] + ib, offset[q] + nodes.nv + side};
        const int count = p2 ? 3 : 2;
        if (pb.dirichlet(q, pa, pb2)) {
          for (int i = 0; i < count; ++i) fixed[ends[i]] = 1;
          continue;
        }
        for (const auto& [s, ws] : gauss3()) {
          const double phi2[3] = {(1 - s) * (1 - 2 * s), s * (2 * s - 1), 4 * s * (1 - s)};
          const double phi1[3] = {1 - s, s, 0};
          const double* phi = p2 ? phi2 : phi1;
          const double x = (1 - s) * pa.x + s * pb2.x, y = (1 - s) * pa.y + s * pb2.y;
          const double g = q < int(pb.flux.size()) && pb.flux[q] ? pb.flux[q](x, y, nx, ny) : 0;
          const double r = q < int(pb.robin.size()) ? pb.robin[q] : 0;
          for (int i = 0; i < count; ++i) {
            b[ends[i]] += ws * len * g * phi[i];
            if (r != 0)
              for (int j = 0; j < count; ++j) a(ends[i], ends[j]) += ws * len * r * phi[i] * phi[j];
          }
        }
      }
    }
  // Dirichlet values eliminated: the free unknowns get their own numbers.
  std::vector<double> value(total);
  std::vector<int> freeNumber(total, -1), freeOf;
  std::vector<int> unknownOf(total);
  for (int q = 0; q < pb.n; ++q)
    for (int p = offset[q]; p < offset[q + 1]; ++p) {
      unknownOf[p] = q;
      const Point x = nodes.xy[p - offset[q]];
      if (fixed[p]) {
        value[p] = pb.exact[q](x.x, x.y);
      } else {
        freeNumber[p] = int(freeOf.size());
        freeOf.push_back(p);
      }
    }
  const int nfree = int(freeOf.size());
  Matrix reduced(nfree);
  std::vector<double> rhs(nfree);
  for (int i = 0; i < nfree; ++i) {
    rhs[i] = b[freeOf[i]];
    for (const auto& [j, v] : a.row(freeOf[i])) {
      if (fixed[j])
        rhs[i] -= v * value[j];
      else
        reduced(i, freeNumber[j]) = v;
    }
  }
  // Unknowns ordered along the longer extent of the mesh: a narrow band.
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const Point& p : nodes.xy) {
    lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
    lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
  }
  const bool alongX = hi[0] - lo[0] >= hi[1] - lo[1];
  const auto key = [&](int i) {
    const int p = freeOf[i];
    const Point x = nodes.xy[p - offset[unknownOf[p]]];
    return alongX ? x.x : x.y;
  };
  std::vector<char> constraint(pb.n);
  for (int q = 0; q < pb.n; ++q) {
    bool zero = true;
    for (const auto& r : pb.form[q][q])
      for (const double c : r) zero = zero && c == 0;
    constraint[q] = zero;
  }
  std::vector<int> primal, dual, place(nfree);
  for (int i = 0; i < nfree; ++i) (constraint[unknownOf[freeOf[i]]] ? dual : primal).push_back(i);
  for (int k = 0; k < int(primal.size()); ++k) place[primal[k]] = k;
  for (int k = 0; k < int(dual.size()); ++k) place[dual[k]] = k;
  const auto byKey = [&](std::vector<int> list) {
    std::vector<int> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int p, int q) { return key(list[p]) < key(list[q]); });
    return order;
  };
  Matrix ap(int(primal.size())), bt(int(primal.size())), bc(int(dual.size()));
  for (int i = 0; i < nfree; ++i)
    for (const auto& [j, v] : reduced.row(i)) {
      const bool ci = constraint[unknownOf[freeOf[i]]], cj = constraint[unknownOf[freeOf[j]]];
      if (!ci && !cj) ap(place[i], place[j]) = v;
      if (!ci && cj) bt(place[i], place[j]) = v;
      if (ci && !cj) bc(place[i], place[j]) = v;
    }
  std::vector<double> fp(primal.size()), gd(dual.size());
  for (int k = 0; k < int(primal.size()); ++k) fp[k] = rhs[primal[k]];
  for (int k = 0; k < int(dual.size()); ++k) gd[k] = rhs[dual[k]];
  const BandedCholesky chol(ap, byKey(primal));
  std::vector<double> pd(dual.size());
  if (!dual.empty()) {
    // B A^-1 B^T p = B A^-1 f - g by conjugate gradients; constants are projected out when B^T kills
    // them (a velocity fixed on the whole boundary leaves the pressure's constant free).
    const auto s = [&](const std::vector<double>& p) { return multiply(bc, chol.solve(multiply(bt, p))); };
    const std::vector<double> ones(dual.size(), 1.0);
    const std::vector<double> bOnes = multiply(bt, ones);
    const bool floating = std::sqrt(dot(bOnes, bOnes)) < 1e-12 * std::sqrt(double(dual.size()));
    const auto project = [&](std::vector<double>& v) {
      if (!floating) return;
      const double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
      for (double& c : v) c -= mean;
    };
    std::vector<double> r = multiply(bc, chol.solve(fp));
    for (std::size_t k = 0; k < r.size(); ++k) r[k] -= gd[k];
    project(r);
    std::vector<double> d = r;
    const double target = 1e-13 * std::sqrt(dot(r, r));
    double rr = dot(r, r);
    for (int it = 0; it < 5000 && std::sqrt(rr) > target; ++it) {
      std::vector<double> sd = s(d);
      project(sd);
      const double alpha = rr / dot(d, sd);
      for (std::size_t k = 0; k < pd.size(); ++k) {
        pd[k] += alpha * d[k];
        r[k] -= alpha * sd[k];
      }
      const double rr1 = dot(r, r);
      for (std::size_t k = 0; k < d.size(); ++k) d[k] = r[k] + rr1 / rr * d[k];
      rr = rr1;
    }
    const std::vector<double> btp = multiply(bt, pd);
    for (std::size_t k = 0; k < fp.size(); ++k) fp[k] -= btp[k];
  }
  const std::vector<double> up = chol.solve(fp);
  for (int k = 0; k < int(primal.size()); ++k) value[freeOf[primal[k]]] = up[k];
  for (int k = 0; k < int(dual.size()); ++k) value[freeOf[dual[k]]] = pd[k];
  Solution u(pb.n);
  for (int q = 0; q < pb.n; ++q) u[q].assign(value.begin() + offset[q], value.begin() + offset[q + 1]);
  return u;
}

// u_h of the given degree and its gradient at barycentric l of triangle k.
struct Sample {
  double value = 0, dx = 0, dy = 0;
};
inline Sample sample(const TextMesh& m, const Nodes& n, int degree, const std::vector<double>& u, int k,
                     const double l[3]) {
  const Triangle t(m, k);
  const Shapes s(degree, l, t.gx, t.gy);
  Sample r;
  for (int i = 0; i < s.n; ++i) {
    const double c = u[nodeOf(m, n, k, i)];
    r.value += c * s.phi[i];
    r.dx += c * s.dx[i];
    r.dy += c * s.dy[i];
  }
  return r;
}

// ∫ (u_h - exact - shift)^2 and ∫ |grad(u_h - exact)|^2 (when the gradient is given), square roots.
struct Errors {
  double l2 = 0, h1 = 0, nodal = 0;
};
inline Errors errors(const TextMesh& m, int degree, const std::vector<double>& u, const Field& exact,
                     const Field& exactDx = nullptr, const Field& exactDy = nullptr, double shift = 0) {
  const Nodes n(m);
  Errors e;
  for (int k = 0; k < int(m.tri.size()); ++k) {
    const Triangle t(m, k);
    for (const TrianglePoint& qp : triangleRule()) {
      const Point x = t.at(qp.l);
      const Sample s = sample(m, n, degree, u, k, qp.l);
      const double d = s.value - exact(x.x, x.y) - shift;
      e.l2 += qp.w * t.area * d * d;
      if (exactDx) {
        const double gx = s.dx - exactDx(x.x, x.y), gy = s.dy - exactDy(x.x, x.y);
        e.h1 += qp.w * t.area * (gx * gx + gy * gy);
      }
    }
  }
  e.l2 = std::sqrt(e.l2);
  e.h1 = std::sqrt(e.h1);
  for (int p = 0; p < n.nv; ++p) e.nodal = std::max(e.nodal, std::fabs(u[p] - exact(n.xy[p].x, n.xy[p].y) - shift));
  return e;
}

// The mean of u_h - exact over the mesh: the constant a pressure is free to differ by.
inline double meanDifference(const TextMesh& m, int degree, const std::vector<double>& u, const Field& exact) {
  const Nodes n(m);
  double sum = 0, area = 0;
  for (int k = 0; k < int(m.tri.size()); ++k) {
    const Triangle t(m, k);
    for (const TrianglePoint& qp : triangleRule()) {
      const Point x = t.at(qp.l);
      sum += qp.w * t.area * (sample(m, n, degree, u, k, qp.l).value - exact(x.x, x.y));
    }
    area += t.area;
  }
  return sum / area;
}

// u_h at (x, y), in the first triangle that holds the point.
inline double at(const TextMesh& m, int degree, const std::vector<double>& u, double x, double y) {
  const Nodes n(m);
  for (int k = 0; k < int(m.tri.size()); ++k) {
    const Triangle t(m, k);
    double l[3];
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      l[(i + 2) % 3] = ((t.p[j].x - t.p[i].x) * (y - t.p[i].y) - (x - t.p[i].x) * (t.p[j].y - t.p[i].y)) /
                       (2 * t.area);
    }
    if (std::min({l[0], l[1], l[2]}) >= -1e-12) return sample(m, n, degree, u, k, l).value;
  }
  throw std::runtime_error("reference: the point is outside the mesh");
}

}  // namespace referenceP2
