#include <cmath>
#include <functional>
#include <vector>
#include <string>

#include "MeshSession.h"
#include "runtime/CapturedMatrix.h"
#include "fem/Grid.h"
#include "runtime/KeptMatrix.h"
#include "runtime/hoststate.h"

namespace {

using Solve = MeshSession;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Largest difference between an array and a function of the vertex over the vertices that keep.
double MaxError(const CTab& u, const std::function<double(const GridVertex&)>& exact,
                const std::function<bool(const GridVertex&)>& keep = nullptr) {
  double e = 0;
  for (int i = 0; i < u.g->nv; ++i)
    if (!keep || keep(u.g->v[i])) e = std::max(e, std::fabs(u.values[i] - exact(u.g->v[i])));
  return e;
}

TEST_F(Solve, CompileErrors) {
  bind("th", LatticeSquare(3));
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"solve(a, b, c, d, e, f) { pde(a) a = 1; };", " Sorry no more than 5 PDEs"},
      {"solve(u) { pde(w) -laplace(u) = 1; };", " VAR is not part of LIST in 'solve(LIST) pde(VAR)' "},
      {"solve(u) { pde(u) -laplace(u) + dx(w) = 1; };", " operator on a VAR which is not in LIST of solve(LIST) "},
      {"solve(u) { pde(u) -laplace(u) + 3 = 1; };", " Operator expected"},
      {"solve(u) { pde(u) -laplace(u) = 1; on(b1) laplace(u) = 0; };",
       " Only u, dx(u), dy(u) and dnu(u) are allowed in 'on' "},
      {"number n = 1; solve(n) { pde(n) n = 1; };", " Function must be an array-function "},
      {"number m = 1; solve(u) with m(0) { pde(u) u = 1; };", " New or matrix identifier expected "},
      {"solve(u) with W(0) { pde(u) u = 1; on(1) u = 0; }; number W = 1;", " Cannot redeclare this as a number "},
      {"number k = 1; varsolve(th, 0) k(u, v) with k = 0;", " This name has been used before in a different context "},
      {"varsolve(th, 0) M(a, b, c, d, e, f, g, h) with M = 0;", " Sorry no more than 3 pairs of functions in 'varsolve'"},
      {"number s = 1; assemble(th, s) t = 1;", " Function of space variables expected "},
      {"femp1 f = x; number cv = convect(th, f, s, 0.1, f);", " Array function expected "},
  };
  for (const Case& c : cases) EXPECT_EQ(s.error(c.text), c.message) << c.text;
  Session fresh;
  EXPECT_EQ(fresh.error("pde(u) u = 0;"), " 'pde' should be called with a 'solve' block");
  EXPECT_EQ(fresh.error("on(1) u = 0;"), " 'on' should be called with a 'pde' block");
  EXPECT_EQ(fresh.error("solve(u) { pde(u) u = 0; };"), " solve: there is no mesh to work on");
}

// A term whose coefficient comes first, and min or max of a whole array: the message as before, and
// a hint that says what to write, with the operator and the names met.
TEST_F(Solve, HintsSayWhatToWrite) {
  bind("th", LatticeSquare(3));
  struct Case {
    const char* text;
    const char* message;
    const char* hint;
  };
  const std::string after = "write the coefficient after the operator: ";
  const Case cases[] = {
      {"solve(u) { pde(u) -2*laplace(u) = 1; on(1) u = 0; };", " Operator expected", "laplace(u)*2"},
      {"solve(u) { pde(u) u + 2.5e-1 * dx(u) = 1; };", " Operator expected", "dx(u)*2.5e-1"},
      {"solve(u) { pde(u) u - (1 + x)*dyy ( u ) = 1; };", " Operator expected", "dyy(u)*(1 + x)"},
      {"solve(u) { pde(u) u - 2*x*dxy(u) = 1; };", " Operator expected", "dxy(u)*2*x"},
      {"solve(u) { pde(u) -laplace(u) = 1; on(1) 3*dnu(u) = 0; };", " Operator expected", "dnu(u)*3"},
      {"number k = 2; solve(u) { pde(u) u - k*laplace(u) = 1; };",
       " operator on a VAR which is not in LIST of solve(LIST) ", "laplace(u)*k"},
      // Not a coefficient before an operator: no hint.
      {"solve(u) { pde(u) -laplace(u) + 3 = 1; };", " Operator expected", ""},
      {"solve(u) { pde(u) -laplace(u) + 3*w = 1; };", " Operator expected", ""},
      {"solve(u) { pde(u) -laplace(u) + 3*dx(w) = 1; };", " Operator expected", ""},
      {"solve(u) { pde(u) -laplace(u) + (3*laplace(u)) = 1; };", " Operator expected", ""},
      {"solve(u) { pde(u) -laplace(u) + 3 */* open", " Operator expected", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.error(c.text), c.message) << c.text;
    EXPECT_EQ(s.hint(), *c.hint ? after + c.hint : "") << c.text;
  }
  // The unknown itself, written after its coefficient.
  EXPECT_EQ(s.error("solve(u, v) { pde(u) 2*v - laplace(u) = 1; };"), " Operator expected");
  EXPECT_EQ(s.hint(), "write the coefficient after the unknown: v*2");
  // Reading ahead for the hint lists nothing: the listing ends with the token in error.
  EXPECT_EQ(s.error("solve(u) { pde(u) -2*laplace(u) = 1; };"), " Operator expected");
  EXPECT_EQ(s.output().substr(s.output().size() - 9), "pde (u)-2");
  const Case arrays[] = {
      {"femp1 f = x; number m = max(f);", "Unexpected symbol: )",
       "max(a, b) compares two numbers: for the largest value of f, take m = max(m, f(px, py)) over points in a loop"},
      {"femp0 h = x; print(min( h ));", "Unexpected symbol: )",
       "min(a, b) compares two numbers: for the smallest value of h, take m = min(m, h(px, py)) over points in a loop"},
      {"femp1 f = x; number m = pow(f);", "Unexpected symbol: )", "pow takes two arguments: pow(f, b)"},
      // An expression of the array is no whole array.
      {"femp1 f = x; number m = max(f + 1);", "Unexpected symbol: )", ""},
      {"number m = max(2);", "Unexpected symbol: )", ""},
  };
  for (const Case& c : arrays) {
    EXPECT_EQ(s.error(c.text), c.message) << c.text;
    EXPECT_EQ(s.hint(), c.hint) << c.text;
  }
  EXPECT_EQ(s.error("femp1 f = x; number m = max(f, 1);"), "");
}

// A condition of pde(w) imposes w's flux: dnu of another unknown there is refused by both names,
// while the other unknowns' values couple the equations as written.
TEST_F(Solve, ConditionsCoupleThroughValuesNotFluxes) {
  bind("th", LatticeSquare(5));  // [0,4]^2, side 2 on x = 4
  EXPECT_EQ(s.error("solve(z, w) { pde(z) z - laplace(z) = 1; on(1) z = 0; pde(w) w - laplace(w) = 0;"
                    " on(2) dnu(z) + w*2 = 1; };"),
            " dnu(z) in a condition of pde(w): only dnu(w) can be imposed there");
  EXPECT_EQ(s.error("solve(z, w) { pde(z) z - laplace(z) = 1; on(1) dnu(w) = 0; pde(w) w = 0; };"),
            " dnu(w) in a condition of pde(z): only dnu(z) can be imposed there");
  // u = x + y and v = y: u - laplace(u) = x + y, u = x + y on sides 1, 3, 4, and on side 2
  // dnu(u) = 1 = (1 + 2y) - 2v. Both are P1, so the discrete solution is exact.
  ASSERT_EQ(s.error("solve(u, v) { pde(u) u - laplace(u) = x + y; on(1, 3, 4) u = x + y;"
                    " on(2) dnu(u) + v*2 = 1 + 2*y; pde(v) v = y; };"),
            "");
  EXPECT_LT(MaxError(p1("u"), [](const GridVertex& p) { return p.x + p.y; }), 1e-6);
  EXPECT_LT(MaxError(p1("v"), [](const GridVertex& p) { return p.y; }), 1e-9);
}

// A condition on a label the mesh lacks, and an unknown without its pde, would leave the matrix
// singular (or impose nothing): both are refused by name before anything is factorised.
TEST_F(Solve, MissingLabelsAndEquationsAreNamedBeforeFactorising) {
  bind("th", LatticeSquare(5));  // sides labelled 1 to 4; borders b1 to b4 stand for them
  s.run("border far(t = 0, 1) { x = t; y = 0; }");  // border 5, on no mesh
  const std::string square = "the labels on the boundary of this mesh are 1, 2, 3, 4";
  const std::string noPde = "write its equation in the solve block, starting with pde(";
  struct Case {
    const char* text;
    std::string message;
    std::string hint;
  };
  const Case cases[] = {
      {"solve(u) { pde(u) -laplace(u) = 1; on(7) u = 0; };", " on(7): no boundary edge of the mesh has the label 7",
       square},
      {"solve(u) { pde(u) u - laplace(u) = 1; on(7) dnu(u) = 1; };",
       " on(7): no boundary edge of the mesh has the label 7", square},
      // The first missing one written, whatever the others.
      {"solve(u) { pde(u) -laplace(u) = 1; on(1, 2, 6, 3, 9) u = 0; };",
       " on(6): no boundary edge of the mesh has the label 6", square},
      {"solve(u) { pde(u) -laplace(u) = 1; on(b1, far) u = 0; };",
       " on(far): no boundary edge of the mesh has the label 5 of border far", square},
      {"solve(u) { pde(u) -laplace(u) = 1; on(1, 2, 3, 4) u = 0; on(0) u = 1; };",
       " on(0): no boundary edge of the mesh has the label 0", square},
      {"solve(p, q) { pde(p) -laplace(p) = 1; on(1, 2, 3, 4) p = 0; };", " The unknown q of this solve has no pde",
       noPde + "q)"},
      {"solve(p, q) { pde(p) p = 1; ; if 0 then { pde(q) q = 1; }; };", " The unknown q of this solve has no pde",
       noPde + "q)"},
      {"solve(p, q, r) { pde(q) q = 1; pde(p) p = 1; pde(q) q = 2; };", " The unknown r of this solve has no pde",
       noPde + "r)"},
      {"solve(u) { };", " The unknown u of this solve has no pde", noPde + "u)"},
      // Singular for another reason: the message it had, without a hint.
      {"solve(u) { pde(u) -laplace(u) = 1; on(1, 2, 3, 4) dnu(u) = 0; };",
       " The matrix of this problem is singular: it cannot be factorised", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.error(c.text), c.message) << c.text;
    EXPECT_EQ(s.hint(), c.hint) << c.text;
    if (!c.hint.empty()) {
      EXPECT_EQ(Count(s.output(), " pivot="), 0) << c.text;
    }
  }
  // A mesh without labels says so.
  bind("bare", GridOf(KernelMesh(LatticePoints(3), [](const zent::R2&, const zent::R2&) { return 0; })).release());
  static_cast<Grid*>(s.iden("bare")->object)->prepare(1);
  EXPECT_EQ(s.error("solve(bare, u) { pde(u) u - laplace(u) = 1; on(1) u = 0; };"),
            " on(1): no boundary edge of the mesh has the label 1");
  EXPECT_EQ(s.hint(), "no boundary edge of this mesh has a label");
}

TEST_F(Solve, ExactSolutionsOfLinearProblems) {
  bind("th", LatticeSquare(5));  // [0,4]^2
  // u = 3x - 2y is harmonic and P1 holds it exactly.
  ASSERT_EQ(s.error("solve(u) { pde(u) -laplace(u) = 0; on(b1, b2, 3, 4) u = 3 * x - 2 * y; };"), "");
  EXPECT_LT(MaxError(p1("u"), [](const GridVertex& v) { return 3.0 * v.x - 2.0 * v.y; }), 1e-4);
  // -laplace(u) + u = 1 with dnu(u) = 0: u = 1.
  ASSERT_EQ(s.error("solve(w) { pde(w) -laplace(w) + w = 1; on(1, 2, 3, 4) dnu(w) = 0; };"), "");
  EXPECT_LT(MaxError(p1("w"), [](const GridVertex&) { return 1.0; }), 1e-5);
}

// A pde without a condition, last in its block, takes the natural one (dnu = 0): on the unit disc
// u - laplace(u) = 1 is solved by u = 1, v - laplace(v) = 2 by v = 2.
TEST(SolveOnBuiltMeshes, APdeEndingItsBlockTakesTheNaturalCondition) {
  const std::string disc = "border a(t = 0, 2 * pi) { x = cos(t); y = sin(t); }; mesh th = buildmesh(a(20));";
  const std::string cases[] = {
      "solve(u) { pde(u) u - laplace(u) = 1; };",
      "solve(u) { pde(u) u - laplace(u) = 1 }; number later = 1;",
      "solve(w, u) { pde(w) -laplace(w) = 1; on(a) w = 0; pde(u) u - laplace(u) = 1; };",
  };
  for (const std::string& text : cases) {
    Session s;
    ASSERT_EQ(s.error(disc + text), "") << text;
    EXPECT_LT(MaxError(*static_cast<const CTab*>(s.iden("u")->object), [](const GridVertex&) { return 1.0; }), 1e-9)
        << text;
  }
  Session s;
  ASSERT_EQ(s.error(disc + "solve(u, v) { pde(u) u - laplace(u) = 1; on(a) dnu(u) = 0; pde(v) v - laplace(v) = 2; };"),
            "");
  EXPECT_LT(MaxError(*static_cast<const CTab*>(s.iden("v")->object), [](const GridVertex&) { return 2.0; }), 1e-9);
}

// Programs on meshes built from borders, against exact solutions.
TEST(SolveOnBuiltMeshes, ConvergeToTheExactSolutions) {
  const std::string disc = "border a(t = 0, 2 * pi) { x = cos(t); y = sin(t); };";
  // -laplace(u) = 1 on the unit disc: u = (1 - r^2)/4, the L2 error falls by about 4 per halving of h.
  double previous = 0;
  for (int n : {20, 40, 80}) {
    Session s;
    ASSERT_EQ(s.error(disc + "mesh th = buildmesh(a(" + std::to_string(n) +
                      "));"
                      "solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };"
                      "number e = int(th)((u - (1 - x * x - y * y) / 4)^2);"),
              "");
    const double error = std::sqrt(s.value("e"));
    if (previous > 0) {
      EXPECT_GT(previous / error, 3.2) << n;
      EXPECT_LT(previous / error, 5) << n;
    }
    previous = error;
  }
  // The coupled system -laplace(u) = 1, -laplace(v) = u: v(0, 0) = 3/64.
  Session s;
  ASSERT_EQ(s.error(disc + "mesh th = buildmesh(a(80));"
                           "solve(u, v) { pde(u) -laplace(u) = 1; on(a) u = 0; pde(v) -laplace(v) - u = 0; on(a) v = 0; };"
                           "number v0 = v(0, 0);"),
            "");
  EXPECT_NEAR(s.value("v0"), 3.0 / 64, 3e-4);
  EXPECT_EQ(Count(s.output(), " min="), 2);
  // -u'' = 1 on [0, 4], u(0) = 0, u'(4) + u(4) = 0: u = -x^2/2 + 2.4 x whatever y.
  const std::string square =
      "border s1(t = 0, 4) { x = t; y = 0; label = 1; }; border s2(t = 0, 4) { x = 4; y = t; label = 2; };"
      "border s3(t = 0, 4) { x = 4 - t; y = 4; label = 3; }; border s4(t = 0, 4) { x = 0; y = 4 - t; label = 4; };"
      "mesh sq = buildmesh(s4(16) + s1(16) + s2(16) + s3(16));";  // s4 first: its corners are Dirichlet
  ASSERT_EQ(s.error(square +
                    "solve(r) { pde(r) -laplace(r) = 1; on(4) r = 0; on(2) dnu(r) + r = 0; };"
                    // The same problem times 2 with * and / coefficients; the Robin term is added as written.
                    "solve(q) { pde(q) -dxx(q)/0.25*2 - dyy(q) * 2 = 2; on(4) q = 0; on(2) dnu(q)*0.5 + q = 0; };"),
            "");
  for (const char* f : {"r", "q"}) {
    const CTab& u = *static_cast<const CTab*>(s.iden(f)->object);
    EXPECT_LT(MaxError(u, [](const GridVertex& v) { return -0.5 * v.x * v.x + 2.4 * v.x; }), 0.02) << f;
  }
}

TEST_F(Solve, KeptFactorsAreReusedAndReplaced) {
  bind("th", LatticeSquare(6));
  const std::string problem = " { pde(u) -laplace(u) = 1 + x; on(1, 2, 3, 4) u = 0; };";
  ASSERT_EQ(s.error("solve(ref)" + std::string(" { pde(ref) -laplace(ref) = 1 + x; on(1, 2, 3, 4) ref = 0; };")), "");
  EXPECT_EQ(Count(s.output(), " pivot="), 1);
  ASSERT_EQ(s.error("solve(u) with M(0)" + problem), "");
  EXPECT_EQ(Count(s.output(), " pivot="), 1);
  ASSERT_EQ(s.error("for i = 1 to 3 do solve(u) with M(i)" + problem), "");
  EXPECT_EQ(Count(s.output(), " pivot="), 0);  // neither assembled nor factorised
  EXPECT_EQ(Count(s.output(), " min="), 3);
  EXPECT_LT(MaxError(p1("u"), [&](const GridVertex& v) { return p1("ref").values[s.analyser().activeMesh->number(&v)]; }),
            1e-6);
  // A new mesh under the kept matrix: rebuilt even though reuse is asked.
  bind("th", LatticeSquare(4));
  ASSERT_EQ(s.error("solve(u) with M(1)" + problem), "");
  EXPECT_EQ(Count(s.output(), " pivot="), 1);
  EXPECT_EQ(s.error("solve(u) with F(1)" + problem), " Factorized matrix does not exist ");
}

TEST_F(Solve, VarsolveMatchesSolveAndReusesItsMatrix) {
  bind("th", LatticeSquare(5));
  ASSERT_EQ(s.error("solve(ref) { pde(ref) -laplace(ref) = 1; on(1, 2, 3, 4) ref = 0; };"), "");
  const std::string form =
      " M(u, v) with M = int()(dx(u) * dx(v) + dy(u) * dy(v) - v) + on(1, 2, 3, 4)(1)(u = 0);";
  auto sameAsRef = [&] {
    const CTab& u = p1("u");
    const CTab& ref = p1("ref");
    return MaxError(u, [&](const GridVertex& v) { return ref.values[ref.g->number(&v)]; });
  };
  EXPECT_EQ(s.error("varsolve(th, 1)" + form), " Matrix does not exist ");
  ASSERT_EQ(s.error("varsolve(th)" + form), "");
  EXPECT_EQ(Count(s.output(), " pivot= "), 1);
  EXPECT_LT(sameAsRef(), 1e-4);
  ASSERT_EQ(s.error("varsolve(th, 0)" + form), "");
  ASSERT_EQ(s.error("for i = 1 to 2 do varsolve(th, i)" + form), "");
  EXPECT_EQ(Count(s.output(), "pivot"), 0);
  EXPECT_LT(sameAsRef(), 1e-4);
  EXPECT_EQ(s.error("varsolve(th, 1) M(u, v, w, z) with M = int()(dx(u) * dx(v) + w * z);"),
            "Can't re-use a matrix with different size ");
  ASSERT_EQ(s.error("varsolve(th, -1)" + form), "");  // last use: released
  EXPECT_LT(sameAsRef(), 1e-4);
  EXPECT_EQ(s.error("varsolve(th, 1)" + form), " Matrix does not exist ");
}

// A penalty written after an integral takes its data at the vertex, not at the integral's last
// sample: u = x + 2y is harmonic and P1 holds it, so the penalised solution is it.
TEST_F(Solve, VarsolvePenaltyAfterAnIntegralSeesTheVertex) {
  bind("th", LatticeSquare(5));
  for (const char* form : {"int()(dx(u) * dx(v) + dy(u) * dy(v)) + on(1, 2, 3, 4)(1)(u = x + 2 * y)",
                           "on(1, 2, 3, 4)(1)(u = x + 2 * y) + int()(dx(u) * dx(v) + dy(u) * dy(v))"}) {
    ASSERT_EQ(s.error(std::string("varsolve(th) M(u, v) with M = ") + form + ";"), "") << form;
    EXPECT_LT(MaxError(p1("u"), [](const GridVertex& v) { return v.x + 2 * v.y; }), 1e-4) << form;
  }
}

TEST_F(Solve, AssembleSumsTheFormOverTheHatFunctions) {
  bind("th", LatticeSquare(4));
  // int(phi_p) over the support of p: a third of its area.
  ASSERT_EQ(s.error("assemble(th, h) b = int()(h);"), "");
  const CTab& b = p1("b");
  for (int i = 0; i < b.g->nv; ++i) {
    double area = 0;
    for (const int code : b.g->cornersAt(i)) area += b.g->t[code / 3].area;
    EXPECT_NEAR(b.values[i], area / 3, 1e-5) << i;
  }
}

TEST_F(Solve, ConvectCarriesValuesBackAlongTheVelocity) {
  bind("th", LatticeSquare(5));
  ASSERT_EQ(s.error("femp1 f = x; femp1 g = y; convect(th, 1, 0, 0.1, f, f, g, g);"), "");
  EXPECT_LT(MaxError(p1("f"), [](const GridVertex& v) { return v.x - 0.1; },
                     [](const GridVertex& v) { return v.x >= 0.1f; }),
            1e-5);
  EXPECT_LT(MaxError(p1("g"), [](const GridVertex& v) { return v.y; }), 1e-5);
  ASSERT_EQ(s.error("femp1 h = x * y; convect(0, 0, 0.5, h, h);"), "");
  EXPECT_LT(MaxError(p1("h"), [](const GridVertex& v) { return v.x * v.y; }), 1e-6);
  // The expression form at a point, on a lattice line and just off it.
  ASSERT_EQ(s.error("femp1 vx = 1; femp1 vy = 0; femp1 p = x * x; x = 2.5; y = 1.3;"
                    "number c = convect(th, vx, vy, 0.5, p); y = 1; number e = convect(th, vx, vy, 0.5, p);"),
            "");
  EXPECT_NEAR(s.value("c"), 4, 1e-4);
  EXPECT_NEAR(s.value("e"), 4, 1e-4);
  bind("other", LatticeSquare(3));
  EXPECT_EQ(s.error("femp1(other) q = x; number d = convect(th, vx, vy, 0.1, q);"),
            " Cannot convect on different meshes from within an expression ");
}

// The captured matrix, multiplied out: L (columns jlow..i, with its diagonal) times U (columns
// i+1..jhigh, unit diagonal), as a dense matrix.
std::vector<std::vector<double>> ProductOfCapturedFactors(const CapturedMatrix& c) {
  const int n = c.rowCount;
  std::vector<std::vector<double>> l(n, std::vector<double>(n)), u(n, std::vector<double>(n));
  int at = 0;
  for (int i = 0; i < n; ++i) {
    u[i][i] = 1;
    for (int j = c.jlow[i]; j <= c.jhigh[i]; ++j) (j <= i ? l[i][j] : u[i][j]) = c.values[at++];
  }
  std::vector<std::vector<double>> a(n, std::vector<double>(n));
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      if (l[i][k] != 0)
        for (int j = 0; j < n; ++j) a[i][j] += l[i][k] * u[k][j];
  return a;
}

TEST_F(Solve, CapturedMatrixHoldsTheCroutFactorsOfThePenalisedMatrix) {
  bind("th", LatticeSquare(4));
  const Grid& g = *s.analyser().activeMesh;
  // The P1 stiffness matrix of -laplace, assembled here from the triangles' corners.
  std::vector<std::vector<double>> a(g.nv, std::vector<double>(g.nv));
  std::vector<double> load(g.nv);
  for (int k = 0; k < g.nt; ++k) {
    const GridVertex* v[3] = {g.t[k].v[0], g.t[k].v[1], g.t[k].v[2]};
    const double s2 = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y);
    double gx[3], gy[3];
    for (int i = 0; i < 3; ++i) {
      gx[i] = (v[(i + 1) % 3]->y - v[(i + 2) % 3]->y) / s2;
      gy[i] = (v[(i + 2) % 3]->x - v[(i + 1) % 3]->x) / s2;
    }
    for (int i = 0; i < 3; ++i) {
      load[g.number(v[i])] += std::fabs(s2) / 6;
      for (int j = 0; j < 3; ++j) a[g.number(v[i])][g.number(v[j])] += std::fabs(s2) / 2 * (gx[i] * gx[j] + gy[i] * gy[j]);
    }
  }
  std::vector<bool> boundary(g.nv);
  for (int i = 0; i < g.nv; ++i) {
    boundary[i] = g.v[i].where != 0;
    if (boundary[i]) a[i][i] = 1e10;
  }
  engine::captureMatrix = 1;
  const std::string problem = " { pde(u) -laplace(u) = 1; on(1, 2, 3, 4) u = 0; };";
  for (const char* statement : {"solve(u) with K(0)", "solve(u) with K(1)"}) {
    ASSERT_EQ(s.error(statement + problem), "") << statement;
    ASSERT_TRUE(engine::capturedMatrix);
    const CapturedMatrix& c = *engine::capturedMatrix;
    ASSERT_EQ(c.blockSize, 1);
    ASSERT_EQ(c.rowCount, g.nv);
    long stored = 0;
    const VertexGraph mates = g.neighbours();
    for (int i = 0; i < g.nv; ++i) {
      int lowest = i;
      for (const int k : mates.of(i)) lowest = std::min(lowest, k);
      EXPECT_EQ(c.jlow[i], lowest) << i;
      for (int j = c.jlow[i]; j <= i; ++j) EXPECT_GE(c.jhigh[j], i) << "row " << i << " column " << j;
      stored += c.jhigh[i] - c.jlow[i] + 1;
    }
    ASSERT_EQ(c.valueCount, stored);
    const auto lu = ProductOfCapturedFactors(c);
    for (int i = 0; i < g.nv; ++i)
      for (int j = 0; j < g.nv; ++j) EXPECT_NEAR(lu[i][j], a[i][j], 1e-12 * std::max(1.0, std::fabs(a[i][j]))) << i << " " << j;
    // A u = b on the rows without condition; the boundary values are exact.
    const CTab& u = p1("u");
    for (int i = 0; i < g.nv; ++i) {
      if (boundary[i]) {
        EXPECT_EQ(u.values[i], 0) << i;
        continue;
      }
      double r = 0;
      for (int j = 0; j < g.nv; ++j) r += a[i][j] * u.values[j];
      EXPECT_NEAR(r, load[i], 1e-12) << i;
    }
  }
  ASSERT_EQ(s.error("solve(u, v) { pde(u) -laplace(u) = 1; on(1) u = 0; pde(v) -laplace(v) = u; on(1) v = 0; };"), "");
  engine::captureMatrix = 0;
  const CapturedMatrix& two = *engine::capturedMatrix;
  EXPECT_EQ(two.blockSize, 2);
  long stored = 0;
  for (int i = 0; i < g.nv; ++i) stored += two.jhigh[i] - two.jlow[i] + 1;
  EXPECT_EQ(two.valueCount, 4 * stored);
  EXPECT_EQ(int(two.values.size()), two.valueCount);
  engine::capturedMatrix.reset();
}

TEST_F(Solve, SingularSystemsAreRefused) {
  bind("th", LatticeSquare(5));
  const std::string singular = " The matrix of this problem is singular: it cannot be factorised";
  // No Dirichlet condition anywhere: u + c solves -laplace(u) = f, dnu(u) = g for every c.
  EXPECT_EQ(s.error("solve(u) { pde(u) -laplace(u) = 1; on(1, 2, 3, 4) dnu(u) = 1; };"), singular);
  EXPECT_EQ(s.error("solve(u) { pde(u) -laplace(u) = 0; on(1) dnu(u) = 0; };"), singular);
  EXPECT_EQ(s.error("varsolve(th, 0) N(a, b) with N = int()(dx(a) * dx(b) + dy(a) * dy(b) - b);"), singular);
  // A system whose second unknown is free only up to a constant.
  EXPECT_EQ(s.error("solve(p, q) { pde(p) -laplace(p) = 1; on(1, 2, 3, 4) p = 0; pde(q) -laplace(q) = p; on(1) dnu(q) = 0; };"),
            singular);
  // The same problems with a condition or a zero-order term are regular.
  EXPECT_EQ(s.error("solve(u) { pde(u) -laplace(u) = 1; on(1) u = 0; on(2, 3, 4) dnu(u) = 1; };"), "");
  EXPECT_EQ(s.error("solve(u) { pde(u) -laplace(u) = 1; on(1, 2, 3, 4) u + dnu(u) = 0; };"), "");
  EXPECT_EQ(s.error("solve(u) { pde(u) u - laplace(u) = 1; on(1) dnu(u) = 0; };"), "");
  EXPECT_LT(MaxError(p1("u"), [](const GridVertex&) { return 1.0; }), 1e-12);
}

// A boundary condition whose u (or dnu) coefficient vanishes on its boundary fixes nothing: dividing
// by it gave an infinite solution that the solve reported as a result.
TEST_F(Solve, ConditionsThatFixNothingAreRefused) {
  bind("th", LatticeSquare(5));
  const std::string noU = " The coefficient of u in a boundary condition is 0: it cannot be imposed";
  const std::string noDnu = " The coefficient of dnu in a boundary condition is 0: it cannot be imposed";
  EXPECT_EQ(s.error("solve(u) { pde(u) -laplace(u) = 1; on(1, 2, 3, 4) dx(u) = 1; };"), noU);
  EXPECT_EQ(s.error("solve(u) { pde(u) -laplace(u) = 1; on(1, 2, 3, 4) dy(u) = 0; };"), noU);
  // The square's side 4 lies on x = 0, where u*x has no u.
  EXPECT_EQ(s.error("solve(u) { pde(u) -laplace(u) = 1; on(1, 2, 3, 4) u*x = 1; };"), noU);
  EXPECT_EQ(s.error("solve(u) { pde(u) -laplace(u) = 1; on(1) u = 0; on(4) dnu(u)*x + u = 1; };"), noDnu);
  // Away from x = 0 the same coefficient is fine.
  EXPECT_EQ(s.error("solve(u) { pde(u) -laplace(u) = 1; on(2) u*x = 1; on(1, 3, 4) u = 0; };"), "");
}

}  // namespace
