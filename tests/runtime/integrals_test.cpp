#include <string>

#include "MeshSession.h"

namespace {

using Integrals = MeshSession;

struct Case {
  const char* text;
  double value;
};

void expectValues(Session& s, const Case* begin, const Case* end, double tolerance) {
  for (const Case* c = begin; c != end; ++c) {
    const std::string error = s.error(std::string("number v = ") + c->text + ";");
    ASSERT_EQ(error, "") << c->text;
    EXPECT_NEAR(s.value("v"), c->value, tolerance) << c->text;
  }
}

TEST_F(Integrals, OverTheSquareAndAlongItsSides) {
  bind("th", LatticeSquare(5));
  const Case cases[] = {
      {"int(th)(1)", 16},
      {"int()(1)", 16},  // the current mesh
      {"int(th)(x)", 32},
      {"int(th)(x * y)", 64},  // quadratic: exact
      {"int(th)(x * x)", 256.0 / 3},
      {"int(th)(label)", 4 * (1 + 2 + 3 + 4) * 0.5 / 3},  // samples carry the label of their side
      {"int(th, b1)(1)", 4},
      {"int(1)(1)", 4},
      {"int(th, b1, 3)(1)", 8},
      {"int(th, b1, 1)(1)", 4},  // a side is counted once however many items match
      {"int(2)(y)", 8},
      {"int(1, 2, 3, 4)(1)", 16},
      {"int(1.9)(1)", 4},  // labels are truncated toward zero
      {"int(b1)(x)", 8},
      // The normal along a side points into the domain.
      {"int(th, b1)(nrmly)", 4},
      {"int(th, b2)(nrmlx)", -4},
      {"int(3)(nrmly)", -4},
      {"int(4)(nrmlx)", 4},
  };
  expectValues(s, std::begin(cases), std::end(cases), 1e-4f);
}

TEST_F(Integrals, LeaveTheEnclosingExpressionAtItsPoint) {
  bind("th", LatticeSquare(5));
  // The terms after an integral are evaluated at the point before it, whatever the integral visited.
  ASSERT_EQ(s.error("x = 0.25; y = 0.5; number l = label; number v = int(th)(x) + int(2)(y) + x + 10 * y;"
                    "number m = int(th)(label) + label;"),
            "");
  EXPECT_NEAR(s.value("v"), 32 + 8 + 5.25, 1e-9);
  EXPECT_EQ(s.value("x"), 0.25);
  EXPECT_EQ(s.value("y"), 0.5);
  EXPECT_NEAR(s.value("m"), 4 * (1 + 2 + 3 + 4) * 0.5 / 3 + s.value("l"), 1e-9);
}

TEST_F(Integrals, InsideAnotherIntegralOnlyItsTriangleIsVisited) {
  bind("th", LatticeSquare(5));  // 32 triangles of area 1/2
  const Case cases[] = {
      {"int(th)(int(th)(1))", 32 * 0.25},
      {"int(th)(int(1)(1))", 4 * 0.5},  // four triangles have a bottom side
  };
  expectValues(s, std::begin(cases), std::end(cases), 1e-5f);
}

// The point variables are the caller's again once an integral is evaluated: the terms after it see
// the point set before it.
TEST_F(Integrals, LeaveTheCallersPointAsTheyFoundIt) {
  bind("th", LatticeSquare(5));
  ASSERT_EQ(s.error("x = 0.25; y = 0.5; label = 7; nrmlx = 0.75; nrmly = -0.5;"), "");
  const Case cases[] = {
      {"int(th)(1) + x", 16.25},
      {"int(th)(x) + 10 * x", 32 + 2.5},
      {"int(th, b1)(1) + y", 4.5},
      {"int(th, b2)(nrmlx) + nrmlx + nrmly", -4 + 0.25},
      {"int(th)(label) + label", 4 * (1 + 2 + 3 + 4) * 0.5 / 3 + 7},
      {"int(th)(int(th)(1) + x) - x", 32 * 0.25 + 32 - 0.25},  // nested: each sample keeps its point
  };
  expectValues(s, std::begin(cases), std::end(cases), 1e-9);
}

TEST_F(Integrals, OfAPolygonalDiscAndASquareWithAHole) {
  bind("disc", PolygonDisc(99));
  bind("holed", LatticeSquare(5, 1, [](const zent::R2& c) { return c.x > 1 && c.x < 3 && c.y > 1 && c.y < 3; }));
  const Case cases[] = {
      {"int(disc)(1)", 3.13948},  // 99/2 sin(2 pi/99)
      {"int(disc, b1)(1)", 6.28213},  // 198 sin(pi/99)
      {"int(disc)(x)", 0},
      {"int(disc)(x * x + y * y)",
       99 / 2. * std::sin(2 * M_PI / 99) * (1 + 2 * std::cos(M_PI / 99) * std::cos(M_PI / 99)) / 6},
      {"int(holed)(1)", 12},
      {"int(holed)(x)", 24},  // symmetric about x = 2
      {"int(holed, b1, 2, 3, 4)(1)", 16},
  };
  expectValues(s, std::begin(cases), std::end(cases), 2e-5f);
}

TEST_F(Integrals, AcrossMeshesInsideALoop) {
  bind("coarse", LatticeSquare(3, 2));  // 8 triangles of area 2
  bind("th", LatticeSquare(5));         // 32 triangles of area 1/2
  EXPECT_EQ(s.error("number v = int(th)(int(coarse, b1)(1));"),
            "Can't use different meshes in an integral inside a varPDE ");
  // Inside the loop on one mesh, a domain integral over the other sums, for the current triangle,
  // a third of the area of each triangle of the other mesh whose side points fall in it: every
  // triangle of the other mesh is counted three times in all.
  const Case cases[] = {
      {"int(th)(int(coarse)(1))", 24 * (2.0 / 3) * 0.5},
      {"int(coarse)(int(th)(1))", 96 * (0.5 / 3) * 2},
  };
  expectValues(s, std::begin(cases), std::end(cases), 1e-4f);
}

// On the square [0, 4]², where ∫ x^a y^b = 4^(a+1) 4^(b+1) / ((a+1)(b+1)) and ∫₀⁴ t^a dt = 4^(a+1) / (a+1).
TEST_F(Integrals, WithAChosenDegreeAreExactToIt) {
  bind("th", LatticeSquare(5));
  ASSERT_EQ(s.error("number k = 9;"), "");
  const Case cases[] = {
      {"int(th, degree=10)(x^8 * y^2)", std::pow(4.0, 12) / 27},
      {"int(th, degree=k + 1)(x^8 * y^2)", std::pow(4.0, 12) / 27},  // any expression
      {"int(th, degree=3)(x^3)", 256},
      {"int(degree=4)(x^4)", 4096.0 / 5},  // the current mesh
      {"int(th, b1, degree=3)(x^3)", 64},
      {"int(th, degree=5, b1)(x^5)", 4096.0 / 6},  // anywhere in the list
      {"int(2, degree=7)(y^7)", 8192},
      {"int(th, b2, degree=4)(nrmlx)", -4},  // the inward normal, as with the midpoint
      {"int(th, degree=6)(label)", 0},       // inside a triangle the label is its region's
      {"int(th)(int(th, degree=4)(x^4))", 0.5 * 4096 / 5},  // each triangle's own, times its area
  };
  for (const Case& c : cases) {
    ASSERT_EQ(s.error(std::string("number v = ") + c.text + ";"), "") << c.text;
    EXPECT_NEAR(s.value("v"), c.value, 1e-13 * std::max(1.0, c.value)) << c.text;
  }
  // The default is not exact there; degree 2 is the default, to the bit, labels of the sides included.
  const std::pair<const char*, double> inexact[] = {
      {"int(th)(x^8 * y^2)", std::pow(4.0, 12) / 27}, {"int(th)(x^4)", 4096.0 / 5}, {"int(th, b1)(x^3)", 64}};
  for (auto [text, exact] : inexact) {
    ASSERT_EQ(s.error(std::string("number v = ") + text + ";"), "") << text;
    EXPECT_GT(std::fabs(s.value("v") - exact), 1e-5 * exact) << text;
  }
  ASSERT_EQ(s.error("number v = int(th)(x^4 + label); number w = int(th, degree=2)(x^4 + label);"), "");
  EXPECT_EQ(s.value("v"), s.value("w"));
  ASSERT_EQ(s.error("number v = int(th, b1)(x^4); number w = int(th, b1, degree=1)(x^4);"), "");
  EXPECT_EQ(s.value("v"), s.value("w"));
}

TEST_F(Integrals, WithAChosenDegreeInAVariationalForm) {
  bind("th", LatticeSquare(5));
  // The L2 projection u of x⁴: its integral is that of the load, since the hats sum to 1; the mass
  // terms of P1 functions are exact with the default rule, the load with degree 5 only.
  ASSERT_EQ(s.error("varsolve(th) A(u, v) with A = int(th)(u*v) - int(th, degree=5)(x^4*v);"
                    "number m = int(th)(u);"
                    "varsolve(th) B(w, z) with B = int(th)(w*z) - int(th)(x^4*z);"
                    "number n = int(th)(w);"),
            "");
  EXPECT_NEAR(s.value("m"), 4096.0 / 5, 1e-9);
  EXPECT_GT(std::fabs(s.value("n") - 4096.0 / 5), 0.1);
}

TEST_F(Integrals, WithAWrongDegree) {
  bind("coarse", LatticeSquare(3, 2));
  bind("th", LatticeSquare(5));
  const std::pair<const char*, const char*> cases[] = {
      {"number v = int(th, degree=0)(1);", " int: the degree of the quadrature must be a whole number from 1 to 20"},
      {"number v = int(th, degree=21)(1);", " int: the degree of the quadrature must be a whole number from 1 to 20"},
      {"number v = int(th, b1, degree=2.5)(1);",
       " int: the degree of the quadrature must be a whole number from 1 to 20"},
      {"number v = int(th, degree=2, degree=3)(1);", " int: the degree of the quadrature is given twice"},
      {"number v = int(th)(int(coarse, degree=4)(1));",
       " int: over another mesh inside a loop over triangles, only the default rule (degree 2) is available"},
      {"number v = Id(th, degree=2);", " Border name expected "},
  };
  for (auto [text, message] : cases) EXPECT_EQ(s.error(text), message) << text;
  // A border named degree is still a border; the mesh has no edge of its number, 5.
  ASSERT_EQ(s.error("border degree(t = 0, 1) { x = t; y = 0; } number v = int(th, degree)(1);"), "");
  EXPECT_EQ(s.value("v"), 0);
}

TEST_F(Integrals, CompileErrors) {
  bind("th", LatticeSquare(3));
  const std::pair<const char*, const char*> cases[] = {
      {"number v = int(th, 2)(1);", " Border name expected "},
      {"number v = Id(th, 2);", " Border name expected "},
      {"number v = Id();", "Ref or Border execpted"},
      {"number v = on()(1)(x = 0);", "Ref or Border execpted"},
  };
  for (auto [text, message] : cases) EXPECT_EQ(s.error(text), message) << text;
}

TEST(IntegralsWithoutMesh, AreACompileError) {
  Session s;
  EXPECT_EQ(s.error("number v = int()(1);"), " int: there is no mesh to work on");
  EXPECT_EQ(s.error("number v = Id(1);"), " Id: there is no mesh to work on");
}

TEST_F(Integrals, AreNotDifferentiated) {
  bind("th", LatticeSquare(3));
  s.run("femp1 f = x;");
  // A function2 whose body holds the node, then its derivative.
  const std::pair<const char*, const char*> cases[] = {
      {"function2 g0(a, b) g0 = int(th)(a); function2 d0 = derive(g0, a);", "Integrals cannot be differentiated"},
      {"function2 g1(a, b) g1 = dx(f) * a; function2 d1 = derive(g1, a);", "Operator cannot be differentiated"},
      {"function2 g2(a, b) g2 = Id(1) * a; function2 d2 = derive(g2, a);", "Id cannot be differentiated"},
      {"function2 g3(a, b) g3 = on(1)(1)(a = 0); function2 d3 = derive(g3, a);", "Id cannot be differentiated"},
  };
  for (auto [text, message] : cases) EXPECT_EQ(s.error(text), message) << text;
}

}  // namespace
