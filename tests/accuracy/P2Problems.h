#pragma once
// Problems with known solutions for P2 and Taylor–Hood elements, as the independent solver of
// ReferenceP2.h states them, and the least-squares rate of errors over a sequence of meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ReferenceP2.h"

namespace p2problems {

using referenceP2::Field;
using referenceP2::Point;
using referenceP2::Problem;
using Form = std::array<std::array<double, 3>, 3>;  // (test value, dx, dy) x (trial value, dx, dy)

// The slope of log(error) against log(h) by least squares.
inline double rate(const std::vector<double>& h, const std::vector<double>& error) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double n = double(h.size());
  for (std::size_t i = 0; i < h.size(); ++i) {
    const double x = std::log(h[i]), y = std::log(error[i]);
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// The P2 study of a Poisson problem on jittered squares of the given cells a side, errors against
// Smooth: L2 rate 3 within 0.15, H1-seminorm rate 2 within 0.1, and at the vertices O(h^3), approached
// from below where the boundary is natural (2.76, 2.91, 2.96 between consecutive levels from 8
// cells): the least-squares slope of four levels within the L2 tolerance.
inline void expectP2Rates(const std::string& who, const std::vector<int>& levels,
                          const std::function<referenceP2::Errors(int cells)>& errorsAt) {
  std::vector<double> h, l2, h1, nodal;
  for (const int cells : levels) {
    const referenceP2::Errors e = errorsAt(cells);
    std::printf("%s cells %d: L2 %.4g H1 %.4g nodal %.4g\n", who.c_str(), cells, e.l2, e.h1, e.nodal);
    h.push_back(1.0 / cells);
    l2.push_back(e.l2);
    h1.push_back(e.h1);
    nodal.push_back(e.nodal);
  }
  EXPECT_NEAR(rate(h, l2), 3, 0.15) << who;
  EXPECT_NEAR(rate(h, h1), 2, 0.1) << who;
  EXPECT_GE(rate(h, nodal), 3 - 0.15) << who;
}

inline Form laplacian() {
  Form f{};
  f[1][1] = f[2][2] = 1;
  return f;
}

// u = e^x sin 2y + sin(pi x) sin(pi y) on the unit square, -lap u = f, in three ways.
struct Smooth {
  static double u(double x, double y) { return std::exp(x) * std::sin(2 * y) + std::sin(M_PI * x) * std::sin(M_PI * y); }
  static double ux(double x, double y) {
    return std::exp(x) * std::sin(2 * y) + M_PI * std::cos(M_PI * x) * std::sin(M_PI * y);
  }
  static double uy(double x, double y) {
    return 2 * std::exp(x) * std::cos(2 * y) + M_PI * std::sin(M_PI * x) * std::cos(M_PI * y);
  }
  static double f(double x, double y) {
    return 3 * std::exp(x) * std::sin(2 * y) + 2 * M_PI * M_PI * std::sin(M_PI * x) * std::sin(M_PI * y);
  }
};

enum class Sides { dirichlet, mixed, robin };

// Dirichlet on the whole boundary; or on y = 0 and y = 1 with the flux du/dn on x = 0 and x = 1;
// or du/dn + u = g everywhere.
inline Problem smoothPoisson(Sides sides) {
  Problem p;
  p.degree = {2};
  p.form = {{laplacian()}};
  p.f = {Smooth::f};
  p.exact = {Smooth::u};
  p.dirichlet = [sides](int, Point a, Point b) {
    return sides == Sides::dirichlet || (sides == Sides::mixed && a.y == b.y);
  };
  const double robin = sides == Sides::robin ? 1 : 0;
  p.robin = {robin};
  p.flux = {[robin](double x, double y, double nx, double ny) {
    return Smooth::ux(x, y) * nx + Smooth::uy(x, y) * ny + robin * Smooth::u(x, y);
  }};
  return p;
}

// The harmonic e^x sin y on the disc, Dirichlet.
inline Problem harmonicDisc() {
  Problem p;
  p.degree = {2};
  p.form = {{laplacian()}};
  p.f = {nullptr};
  p.exact = {[](double x, double y) { return std::exp(x) * std::sin(y); }};
  p.dirichlet = [](int, Point, Point) { return true; };
  return p;
}

// Stokes on the unit square: u1 = a(x) a'(y), u2 = -a'(x) a(y) with a(s) = s²(1 - s)², divergence free
// and zero on the boundary with its normal derivative; p = x + y - 1, of mean zero.
struct StokesFlow {
  static double a(double s) { return s * s * (1 - s) * (1 - s); }
  static double a1(double s) { return 2 * s * (1 - s) * (1 - 2 * s); }
  static double a2(double s) { return 2 - 12 * s + 12 * s * s; }
  static double a3(double s) { return -12 + 24 * s; }
  static double u1(double x, double y) { return a(x) * a1(y); }
  static double u2(double x, double y) { return -a1(x) * a(y); }
  static double p(double x, double y) { return x + y - 1; }
  // -lap u + grad p
  static double f1(double x, double y) { return -a2(x) * a1(y) - a(x) * a3(y) + 1; }
  static double f2(double x, double y) { return a3(x) * a(y) + a1(x) * a2(y) + 1; }
};

// L2 errors of a Taylor–Hood solution (P2 velocity u1, u2, P1 pressure p, as the reference stores
// them), the pressure's after its mean difference from the exact one.
struct StokesErrors {
  double velocity, pressure;
};
inline StokesErrors stokesErrors(const TextMesh& m, const std::vector<double>& u1, const std::vector<double>& u2,
                                 const std::vector<double>& p) {
  const double e1 = referenceP2::errors(m, 2, u1, StokesFlow::u1).l2;
  const double e2 = referenceP2::errors(m, 2, u2, StokesFlow::u2).l2;
  const double shift = referenceP2::meanDifference(m, 1, p, StokesFlow::p);
  return {std::hypot(e1, e2), referenceP2::errors(m, 1, p, StokesFlow::p, nullptr, nullptr, shift).l2};
}

// The Taylor–Hood study on the jittered squares of 6 to 48 cells a side: velocity rate 3, pressure 2.
inline void expectTaylorHoodRates(const char* who, const std::function<StokesErrors(int cells)>& errorsAt) {
  std::vector<double> h, velocity, pressure;
  for (const int cells : {6, 12, 24, 48}) {
    const StokesErrors e = errorsAt(cells);
    std::printf("%s Stokes cells %d: velocity %.4g pressure %.4g\n", who, cells, e.velocity, e.pressure);
    h.push_back(1.0 / cells);
    velocity.push_back(e.velocity);
    pressure.push_back(e.pressure);
  }
  EXPECT_NEAR(rate(h, velocity), 3, 0.2) << who;
  EXPECT_NEAR(rate(h, pressure), 2, 0.2) << who;
}

// int grad u : grad v - p div v - q div u = int f . v, u = 0 on the boundary; P2 velocity, P1 pressure.
inline Problem taylorHood() {
  Problem p;
  p.n = 3;
  p.degree = {2, 2, 1};
  p.form.assign(3, std::vector<Form>(3, Form{}));
  p.form[0][0] = p.form[1][1] = laplacian();
  p.form[0][2][1][0] = p.form[1][2][2][0] = -1;  // -p dx(v1), -p dy(v2)
  p.form[2][0][0][1] = p.form[2][1][0][2] = -1;  // -q dx(u1), -q dy(u2)
  p.f = {StokesFlow::f1, StokesFlow::f2, nullptr};
  p.exact = {StokesFlow::u1, StokesFlow::u2, StokesFlow::p};
  p.dirichlet = [](int q, Point, Point) { return q < 2; };
  return p;
}

// Plane strain of the cantilever [0, L] x [-D/2, D/2] loaded at x = L by the parabolic shear of total
// P: Timoshenko and Goodier's solution (plane stress with E' = E/(1 - nu²) and nu' = nu/(1 - nu) for
// plane strain), held at that displacement at x = 0, free on its long sides.
struct Cantilever {
  double E = 1, nu = 0.3, P = 1e-3, L = 4, D = 1;
  double mu() const { return E / (2 * (1 + nu)); }
  double lambda() const { return E * nu / ((1 + nu) * (1 - 2 * nu)); }
  double planeE() const { return E / (1 - nu * nu); }
  double planeNu() const { return nu / (1 - nu); }
  double I() const { return D * D * D / 12; }
  double u(double x, double y) const {
    return -P * y / (6 * planeE() * I()) * ((6 * L - 3 * x) * x + (2 + planeNu()) * (y * y - D * D / 4));
  }
  double v(double x, double y) const {
    return P / (6 * planeE() * I()) *
           (3 * planeNu() * y * y * (L - x) + (4 + 5 * planeNu()) * D * D * x / 4 + (3 * L - x) * x * x);
  }
  // The end shear, the y traction at x = L.
  double shear(double y) const { return P / (2 * I()) * (D * D / 4 - y * y); }
  double tip() const { return v(L, 0); }

  Problem problem() const {
    Problem p;
    p.n = 2;
    p.degree = {2, 2};
    p.form.assign(2, std::vector<Form>(2, Form{}));
    const double l = lambda(), m = mu();
    // lambda div u div v + 2 mu eps(u) : eps(v)
    p.form[0][0][1][1] = l + 2 * m;
    p.form[0][0][2][2] = m;
    p.form[0][1][1][2] = l;
    p.form[0][1][2][1] = m;
    p.form[1][0][2][1] = l;
    p.form[1][0][1][2] = m;
    p.form[1][1][1][1] = m;
    p.form[1][1][2][2] = l + 2 * m;
    p.f = {nullptr, nullptr};
    const Cantilever c = *this;
    p.exact = {[c](double x, double y) { return c.u(x, y); }, [c](double x, double y) { return c.v(x, y); }};
    p.dirichlet = [](int, Point a, Point b) { return a.x == 0 && b.x == 0; };
    p.flux = {nullptr, [c](double x, double y, double, double) { return x == c.L ? c.shear(y) : 0.0; }};
    return p;
  }
};

}  // namespace p2problems
