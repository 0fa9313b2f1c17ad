#pragma once
// An independent P1 solver for the accuracy tests: its own assembly from the grid's vertices and
// triangles, Dirichlet conditions eliminated, BiCGSTAB with a Jacobi preconditioner to a residual
// of 1e-13 (in double). It shares no code with the engine's assembly or solvers.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "fem/Grid.h"

namespace reference {

using Field = std::function<double(double, double)>;

// sum over q, k of: lap[q][k] * int grad(u_k).grad(v_q) + mass[q][k] * int u_k v_q
//   + dx[q][k] * int dx(u_k) v_q + robin[q][k] * int_boundary u_k v_q
//   = int f[q] v_q + int_boundary g[q] v_q,
// u_q = exact[q] at the vertices that dirichlet accepts (by label); boundary terms on the sides of
// one triangle whose ends robinSide accepts.
struct Problem {
  int n = 1;
  std::vector<std::vector<double>> lap, mass, dx, robin;
  std::vector<Field> f, g, exact;
  std::function<bool(int label)> dirichlet;
  std::function<bool(double x, double y)> robinSide = [](double, double) { return true; };
};

// Sparse square matrix built as one ordered map per row, then packed by rows for the products.
class Matrix {
public:
  explicit Matrix(int n) : rows_(n) {}
  double& operator()(int i, int j) { return rows_[i][j]; }
  std::map<int, double>& row(int i) { return rows_[i]; }
  void pack() {
    start_.assign(1, 0);
    for (const auto& r : rows_) {
      for (const auto& [j, a] : r) {
        col_.push_back(j);
        val_.push_back(a);
      }
      start_.push_back(int(col_.size()));
    }
  }
  void apply(const std::vector<double>& x, std::vector<double>& y) const {
    for (std::size_t i = 0; i + 1 < start_.size(); ++i) {
      double s = 0;
      for (int k = start_[i]; k < start_[i + 1]; ++k) s += val_[k] * x[col_[k]];
      y[i] = s;
    }
  }
  double diagonal(int i) const {
    const auto at = rows_[i].find(i);
    return at == rows_[i].end() ? 1 : at->second;
  }

private:
  std::vector<std::map<int, double>> rows_;
  std::vector<int> start_, col_;
  std::vector<double> val_;
};

inline double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// BiCGSTAB, right-preconditioned by the diagonal.
inline std::vector<double> bicgstab(const Matrix& a, const std::vector<double>& b) {
  const std::size_t n = b.size();
  std::vector<double> x(n), r = b, rhat = b, p(n), v(n), s(n), t(n), ph(n), sh(n), dinv(n);
  for (std::size_t i = 0; i < n; ++i) dinv[i] = 1 / a.diagonal(int(i));
  const double target = 1e-13 * std::sqrt(dot(b, b));
  double rho = 1, alpha = 1, omega = 1;
  for (int it = 0; it < 20000 && std::sqrt(dot(r, r)) > target; ++it) {
    const double rho1 = dot(rhat, r);
    const double beta = (rho1 / rho) * (alpha / omega);
    rho = rho1;
    for (std::size_t i = 0; i < n; ++i) p[i] = r[i] + beta * (p[i] - omega * v[i]);
    for (std::size_t i = 0; i < n; ++i) ph[i] = dinv[i] * p[i];
    a.apply(ph, v);
    alpha = rho / dot(rhat, v);
    for (std::size_t i = 0; i < n; ++i) s[i] = r[i] - alpha * v[i];
    for (std::size_t i = 0; i < n; ++i) sh[i] = dinv[i] * s[i];
    a.apply(sh, t);
    omega = dot(t, s) / dot(t, t);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] += alpha * ph[i] + omega * sh[i];
      r[i] = s[i] - omega * t[i];
    }
  }
  return x;
}

// The solution at the vertices, unknown q of vertex p at p*n + q.
inline std::vector<double> solve(const Grid& g, const Problem& pb) {
  const int n = pb.n, nv = g.nv;
  Matrix a(nv * n);
  std::vector<double> b(std::size_t(nv) * n);
  std::map<std::pair<int, int>, int> sideCount;
  for (int k = 0; k < g.nt; ++k) {
    int c[3];
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
      c[i] = g.number(g.t[k].v[i]);
      x[i] = g.v[c[i]].x;
      y[i] = g.v[c[i]].y;
    }
    const double area = 0.5 * std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]));
    const double s = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);  // twice the signed area
    double gx[3], gy[3];
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, l = (i + 2) % 3;
      gx[i] = (y[j] - y[l]) / s;
      gy[i] = (x[l] - x[j]) / s;
      ++sideCount[{std::min(c[j], c[l]), std::max(c[j], c[l])}];
    }
    for (int q = 0; q < n; ++q)
      for (int u = 0; u < n; ++u)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            const double e = pb.lap[q][u] * area * (gx[i] * gx[j] + gy[i] * gy[j]) +
                             pb.mass[q][u] * area / 12 * (i == j ? 2 : 1) + pb.dx[q][u] * area / 3 * gx[j];
            if (e != 0) a(c[i] * n + q, c[j] * n + u) += e;
          }
    // Edge-midpoint rule: the hat function of corner i is 1/2 at the two midpoints next to it.
    for (int m = 0; m < 3; ++m) {
      const int i0 = m, i1 = (m + 1) % 3;
      const double mx = (x[i0] + x[i1]) / 2, my = (y[i0] + y[i1]) / 2;
      for (int q = 0; q < n; ++q) {
        const double w = pb.f[q](mx, my) * area / 3 * 0.5;
        b[c[i0] * n + q] += w;
        b[c[i1] * n + q] += w;
      }
    }
  }
  // Boundary sides: those of a single triangle.
  const double h = 0.5 / std::sqrt(3.0);
  for (const auto& [side, count] : sideCount) {
    if (count != 1) continue;
    const int i = side.first, j = side.second;
    const double xi = g.v[i].x, yi = g.v[i].y, xj = g.v[j].x, yj = g.v[j].y;
    if (!pb.robinSide(xi, yi) || !pb.robinSide(xj, yj)) continue;
    const double len = std::hypot(xj - xi, yj - yi);
    for (int q = 0; q < n; ++q) {
      for (int u = 0; u < n; ++u) {
        const double r = pb.robin[q][u] * len / 6;
        if (r == 0) continue;
        a(i * n + q, i * n + u) += 2 * r;
        a(j * n + q, j * n + u) += 2 * r;
        a(i * n + q, j * n + u) += r;
        a(j * n + q, i * n + u) += r;
      }
      if (!pb.g[q]) continue;
      const double g1 = pb.g[q]((0.5 + h) * xi + (0.5 - h) * xj, (0.5 + h) * yi + (0.5 - h) * yj);
      const double g2 = pb.g[q]((0.5 - h) * xi + (0.5 + h) * xj, (0.5 - h) * yi + (0.5 + h) * yj);
      b[i * n + q] += len / 2 * ((0.5 + h) * g1 + (0.5 - h) * g2);
      b[j * n + q] += len / 2 * ((0.5 - h) * g1 + (0.5 + h) * g2);
    }
  }
  // Dirichlet values eliminated: the row becomes the identity, the column moves to the right.
  std::vector<char> fixed(b.size());
  std::vector<double> value(b.size());
  for (int p = 0; p < nv; ++p)
    if (pb.dirichlet(g.v[p].where))
      for (int q = 0; q < n; ++q) {
        fixed[p * n + q] = 1;
        value[p * n + q] = pb.exact[q](g.v[p].x, g.v[p].y);
      }
  for (std::size_t i = 0; i < b.size(); ++i) {
    auto& row = a.row(int(i));
    if (fixed[i]) {
      row.clear();
      row[int(i)] = 1;
      b[i] = value[i];
      continue;
    }
    for (auto it = row.begin(); it != row.end();)
      if (fixed[it->first]) {
        b[i] -= it->second * value[it->first];
        it = row.erase(it);
      } else {
        ++it;
      }
  }
  a.pack();
  return bicgstab(a, b);
}

// sqrt(int (u_h - exact)^2) by the edge-midpoint rule, and max over vertices |u_h - exact|, for
// component q of a solution with n unknowns per vertex.
struct Errors {
  double l2 = 0, nodal = 0;
};
inline Errors errors(const Grid& g, const std::vector<double>& u, int n, int q, const Field& exact) {
  Errors e;
  double sum = 0;
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    for (int m = 0; m < 3; ++m) {
      const int a = g.number(t.v[m]), b = g.number(t.v[(m + 1) % 3]);
      const double d = (u[a * n + q] + u[b * n + q]) / 2 - exact((g.v[a].x + g.v[b].x) / 2, (g.v[a].y + g.v[b].y) / 2);
      sum += std::fabs(t.area) / 3 * d * d;
    }
  }
  e.l2 = std::sqrt(sum);
  for (int p = 0; p < g.nv; ++p) e.nodal = std::max(e.nodal, std::fabs(u[p * n + q] - exact(g.v[p].x, g.v[p].y)));
  return e;
}

}  // namespace reference
