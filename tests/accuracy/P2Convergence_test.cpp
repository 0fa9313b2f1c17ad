// P2 and Taylor–Hood solutions of the language on meshes up to about 66k degrees of freedom: errors
// fall at the rates of the theory, and on one mesh they match the independent solver of ReferenceP2.h.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../lang/session.h"
#include "P2Problems.h"
#include "StructuredMeshes.h"
#include "TempFolder.h"
#include "fem/Grid.h"
#include "runtime/CTab.h"

namespace {

using namespace p2problems;

// An array of the engine as the reference stores it on the engine's own triangles: the values at the
// vertices, then (P2) at the middles of the sides in the reference's numbering, each read through
// the engine's evaluation in a triangle.
struct Transcribed {
  TextMesh mesh;
  std::vector<double> values;
};

TextMesh meshOf(const Grid& g) {
  TextMesh m;
  for (int p = 0; p < g.nv; ++p) {
    m.xy.push_back({g.v[p].x, g.v[p].y});
    m.label.push_back(g.v[p].where);
  }
  for (int k = 0; k < g.nt; ++k) m.tri.push_back({g.number(g.t[k].v[0]), g.number(g.t[k].v[1]), g.number(g.t[k].v[2])});
  return m;
}

std::vector<double> transcribe(const TextMesh& m, const CTab& u, int degree) {
  const referenceP2::Nodes n(m);
  std::vector<double> values(n.count(degree));
  for (int k = 0; k < int(m.tri.size()); ++k)
    for (int c = 0; c < 3; ++c) {
      double l[3] = {0, 0, 0};
      l[c] = 1;
      values[m.tri[k][c]] = u.valueOnTriangle(k, l[0], l[1], l[2]);
      if (degree == 1) continue;
      l[c] = l[(c + 1) % 3] = 0.5;
      values[n.nv + n.sides[k][c]] = u.valueOnTriangle(k, l[0], l[1], l[2]);
    }
  return values;
}

const CTab& array(Session& s, const char* name) { return *static_cast<const CTab*>(s.iden(name)->object); }

// The smooth solution of P2Problems.h as formulas of the language, with the outward normal of the
// unit square's sides (away from the corners, where the rules of the sides never sample).
const std::string kSmooth =
    "ue = exp(x)*sin(2*y) + sin(pi*x)*sin(pi*y);"
    "uex = exp(x)*sin(2*y) + pi*cos(pi*x)*sin(pi*y);"
    "uey = 2*exp(x)*cos(2*y) + pi*sin(pi*x)*cos(pi*y);"
    "fe = 3*exp(x)*sin(2*y) + 2*pi*pi*sin(pi*x)*sin(pi*y);"
    "nx = (x > 1 - 1e-9) - (x < 1e-9); ny = (y > 1 - 1e-9) - (y < 1e-9);";

struct PoissonCase {
  const char* name;
  Sides sides;
  const char* conditions;
};

class P2Poisson : public testing::TestWithParam<PoissonCase> {};

TEST_P(P2Poisson, ErrorsFallAtTheRatesOfP2) {
  const PoissonCase& c = GetParam();
  TempFolder folder;
  expectP2Rates(c.name, {16, 32, 64, 128}, [&](int cells) {
    JitteredSquare(cells).write(folder.file("m.msh"));
    Session s;
    const std::string error = s.error("mesh th = readmesh(\"m.msh\");" + kSmooth +
                                      "femp2 u = 0; solve(u) { pde(u) -laplace(u) = fe; " + c.conditions + " };");
    if (!error.empty()) {
      ADD_FAILURE() << c.name << ": " << error;
      return referenceP2::Errors{NAN, NAN, NAN};
    }
    const CTab& u = array(s, "u");
    const TextMesh m = meshOf(*u.g);
    return referenceP2::errors(m, 2, transcribe(m, u, 2), Smooth::u, Smooth::ux, Smooth::uy);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Sides, P2Poisson,
    testing::Values(PoissonCase{"Dirichlet", Sides::dirichlet, "on(1, 2) u = ue;"},
                    PoissonCase{"Mixed", Sides::mixed, "on(1) u = ue; on(2) dnu(u) = uex*nx + uey*ny;"},
                    PoissonCase{"Robin", Sides::robin, "on(1, 2) u + dnu(u) = ue + uex*nx + uey*ny;"}),
    [](const testing::TestParamInfo<PoissonCase>& i) { return std::string(i.param.name); });

TEST(P2Disc, ErrorIsThatOfAnIndependentP2SolutionOnTheSameMesh) {
  TempFolder folder;
  const Field exact = [](double x, double y) { return std::exp(x) * std::sin(y); };
  for (const int rings : {16, 64}) {
    RingDisc(rings).write(folder.file("m.msh"));
    Session s;
    ASSERT_EQ(s.error("mesh th = readmesh(\"m.msh\"); femp2 u = 0;"
                      "solve(u) { pde(u) -laplace(u) = 0; on(1) u = exp(x)*sin(y); };"),
              "");
    const CTab& u = array(s, "u");
    const TextMesh m = meshOf(*u.g);
    const referenceP2::Errors e = referenceP2::errors(m, 2, transcribe(m, u, 2), exact);
    const referenceP2::Errors r = referenceP2::errors(m, 2, referenceP2::solve(m, harmonicDisc())[0], exact);
    std::printf("disc %d rings: L2 %.6g reference %.6g; nodal %.4g reference %.4g\n", rings, e.l2, r.l2, e.nodal, r.nodal);
    EXPECT_LT(e.l2, 1.05 * r.l2) << rings;
    EXPECT_LT(r.l2, 1.05 * e.l2) << rings;
    EXPECT_LT(e.nodal, 1.05 * r.nodal) << rings;
  }
}

// The pressure is fixed by a mass term 1e-10 p in the continuity equation, which makes its mean 0;
// the error is taken after the mean difference anyway. The velocity is 0 on both labels.
TEST(TaylorHood, VelocityConvergesAtOrderThreePressureAtOrderTwo) {
  const std::string program =
      "a0 = x*x*(1-x)*(1-x); a1 = 2*x - 6*x*x + 4*x*x*x; a2 = 2 - 12*x + 12*x*x; a3 = -12 + 24*x;"
      "d0 = y*y*(1-y)*(1-y); d1 = 2*y - 6*y*y + 4*y*y*y; d2 = 2 - 12*y + 12*y*y; d3 = -12 + 24*y;"
      "femp2 u1 = 0; femp2 u2 = 0; femp1 p = 0;"
      "solve(u1, u2, p) {"
      "  pde(u1) -laplace(u1) + dx(p) = 1 - a2*d1 - a0*d3; on(1, 2) u1 = 0;"
      "  pde(u2) -laplace(u2) + dy(p) = 1 + a3*d0 + a1*d2; on(1, 2) u2 = 0;"
      "  pde(p) dx(u1) + dy(u2) + p*1e-10 = 0;"
      "};";
  TempFolder folder;
  expectTaylorHoodRates("engine", [&](int cells) {
    JitteredSquare(cells).write(folder.file("m.msh"));
    Session s;
    const std::string error = s.error("mesh th = readmesh(\"m.msh\");" + program);
    if (!error.empty()) {
      ADD_FAILURE() << cells << ": " << error;
      return StokesErrors{NAN, NAN};
    }
    const TextMesh m = meshOf(*array(s, "u1").g);
    return stokesErrors(m, transcribe(m, array(s, "u1"), 2), transcribe(m, array(s, "u2"), 2),
                        transcribe(m, array(s, "p"), 1));
  });
}

// Plane strain: the unknowns of the pde lines as in the gallery's elasticity example, the end at
// x = 0 held at the elasticity solution, the parabolic shear at x = L.
TEST(P2Cantilever, TipIsThatOfAnIndependentP2SolutionOnTheSameMesh) {
  const Cantilever beam;
  TempFolder folder;
  Beam(beam.L, beam.D, 4).write(folder.file("m.msh"));
  Session s;
  ASSERT_EQ(s.error("mesh th = readmesh(\"m.msh\");"
                    "number E = 1; number nu = 0.3; number mu = E/(2*(1+nu)); number lambda = E*nu/((1+nu)*(1-2*nu));"
                    "number Ep = E/(1-nu*nu); number nup = nu/(1-nu);"
                    "number P = 0.001; number L = 4; number D = 1; number I = D^3/12;"
                    "ue = -P*y/(6*Ep*I)*((6*L - 3*x)*x + (2 + nup)*(y*y - D*D/4));"
                    "ve = P/(6*Ep*I)*(3*nup*y*y*(L - x) + (4 + 5*nup)*D*D*x/4 + (3*L - x)*x*x);"
                    "femp2 bu = 0; femp2 bv = 0;"
                    "solve(bu, bv) {"
                    "  pde(bu) -dxx(bu)*(lambda + 2*mu) - dyy(bu)*mu - dxy(bv)*lambda - dyx(bv)*mu = 0;"
                    "    on(1) bu = ue;"
                    "  pde(bv) -dxy(bu)*mu - dyx(bu)*lambda - dxx(bv)*mu - dyy(bv)*(lambda + 2*mu) = 0;"
                    "    on(1) bv = ve;"
                    "    on(2) dnu(bv) = P/(2*I)*(D*D/4 - y*y);"
                    "};"
                    "number tip = bv(L, 0);"),
            "");
  const TextMesh m = meshOf(*array(s, "bv").g);
  const double reference = referenceP2::at(m, 2, referenceP2::solve(m, beam.problem())[1], beam.L, 0);
  std::printf("tip %.8g reference %.8g elasticity %.8g\n", s.value("tip"), reference, beam.tip());
  EXPECT_NEAR(s.value("tip"), reference, 2e-3 * reference);
}

}  // namespace
