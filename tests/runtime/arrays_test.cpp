#include <string>

#include "MeshSession.h"

namespace {

using Arrays = MeshSession;

// Runs text and returns the value of the number v it sets.
double valueOf(Session& s, const std::string& text) {
  const std::string error = s.error(text);
  EXPECT_EQ(error, "") << text;
  return s.value("v");
}

TEST_F(Arrays, P1InsideAtAVertexAndOutsideTheMesh) {
  bind("th", LatticeSquare(5));
  s.run("femp1 f = x + 2 * y;");
  const struct {
    const char* at;
    double value;
  } cases[] = {
      {"f(1.3, 2.7)", 1.3 + 5.4}, {"f(2, 3)", 8},       {"f(5, 1.5)", 7},  // onto the side x = 4
      {"f(2.5, 6)", 10.5},         {"f(-1, -1)", 0},     {"f(x, y) - f", 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(valueOf(s, std::string("number v = ") + c.at + ";"), c.value, 1e-5) << c.at;
  const CTab& f = p1("f");
  const Grid& g = *static_cast<const Grid*>(s.iden("th")->object);
  ASSERT_EQ(f.g, &g);
  ASSERT_EQ(f.values.size, g.nv);
  for (int i = 0; i < g.nv; ++i) EXPECT_DOUBLE_EQ(f.values[i], g.v[i].x + 2 * g.v[i].y) << i;
}

TEST_F(Arrays, AssignmentSeesTheOldValuesAndArraysReadOnTheirOwnGrid) {
  bind("th", LatticeSquare(5));
  s.run("femp1 f = x; f = f + 1; femp1 g = f * y; array h = g;");
  const CTab& g = p1("g");
  const CTab& h = p1("h");
  const Grid& grid = *g.g;
  for (int i = 0; i < grid.nv; ++i) {
    EXPECT_DOUBLE_EQ(g.values[i], (grid.v[i].x + 1) * grid.v[i].y) << i;
    EXPECT_DOUBLE_EQ(h.values[i], g.values[i]) << i;
  }
  EXPECT_NEAR(valueOf(s, "number v = int(th)(f);"), 16 * 3, 1e-4);
}

TEST_F(Arrays, UsedBeforeItHasValues) {
  bind("th", LatticeSquare(3));
  EXPECT_EQ(s.error("femp1 f = f;"), "a finite-element function is used before it has values");
  EXPECT_EQ(s.error("femp0 c = c + 1;"), "a finite-element function is used before it has values");
  EXPECT_EQ(s.error("femp1 u = dx(u);"), " dx or dy of an array that has no values yet");
}

TEST_F(Arrays, DerivativesOfP1Arrays) {
  bind("th", LatticeSquare(5));
  s.run("femp1 f = 3 * x - 2 * y; femp1 q = x * x; number z = 1;");
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"number v = dx(f);", 3},
      {"number v = dy(f);", -2},
      {"number v = int(th)(dx(f));", 48},
      {"number v = int(th)(dy(f) * x);", -64},
      // The slope of the interpolant integrates to the jump across the square.
      {"number v = int(th)(dx(q));", 64},
      {"number v = int(th)(dy(q));", 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(valueOf(s, c.text), c.value, 1e-4) << c.text;
  s.run("femp1 g = dx(f) + dy(f);");
  const CTab& g = p1("g");
  for (int i = 0; i < g.values.size; ++i) EXPECT_NEAR(g.values[i], 1, 1e-5) << i;
  EXPECT_EQ(s.error("number v = dx(z);"), "Symbolic derivatives Unimplemented");
  s.run("femp0 c = x;");
  EXPECT_EQ(s.error("number v = dy(c);"), "Symbolic derivatives Unimplemented");
}

// derive takes an array as a constant where its point does not depend on the variable, and
// refuses it where the point moves.
TEST_F(Arrays, DeriveOfAnArrayAtAFixedPointOnly) {
  bind("th", LatticeSquare(5));
  s.run("femp1 f = 3 * x - 2 * y; femp0 c = 1;"
        "function2 h(a, b) h = f(1, 2) * a * b + c * a; function2 ha = derive(h, a);");
  // f(1, 2) = -1 and c = 1 inside the square: dh/da = -b + 1.
  EXPECT_NEAR(valueOf(s, "x = 1; y = 1; number v = ha(2, 3);"), -2, 1e-12);
  const std::string moving = "Arrays cannot be differentiated along their point";
  EXPECT_EQ(s.error("function2 k(a, b) k = f(a, b); function2 ka = derive(k, a);"), moving);
  EXPECT_EQ(s.error("function2 m(a, b) m = c(a, 0); function2 ma = derive(m, a);"), moving);
  // Without arguments an array is read at (x, y), which moves with x.
  EXPECT_EQ(s.error("function2 n(a, b) n = f * a; function2 nx = derive(n, x);"), moving);
}

TEST_F(Arrays, IndicatorAndPenaltyAtPoints) {
  bind("th", LatticeSquare(5));
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"x = 2; y = 0; number v = Id(1);", 1},
      {"x = 2; y = 2; number v = Id(1);", 0},
      {"x = 2; y = 0.5; number v = Id(1);", 1},  // halfway rounds up
      {"x = 2; y = 0.6; number v = Id(1);", 0},
      {"x = 2; y = 4; number v = Id(th, b3);", 1},
      // Any of the listed labels counts, as in on(...).
      {"x = 2; y = 4; number v = Id(th, b3, 1);", 1},
      {"x = 2; y = 0; number v = Id(th, b3, 1);", 1},
      {"x = 2; y = 2; number v = Id(th, b3, 1);", 0},
      {"x = 0; y = 2; number v = Id(th, b3, 1);", 0},
      {"x = 2; y = 4; number v = on(1, 3)(5)(x = 7);", 1},
      {"x = 2; y = 0.25; number v = on(1)(5)(x = 7);", 1},
      {"x = 2; y = 2; number v = on(1, 3)(5)(x = 7);", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(valueOf(s, std::string("number x = 0; number y = 0; ") + c.text), c.value) << c.text;
}

TEST_F(Arrays, IndicatorAndPenaltyAtTheVertexOfAnAssembly) {
  bind("th", LatticeSquare(5));
  Analyser& a = s.analyser();
  const Expr* id = expression("Id(1)");
  const Expr* penalty = expression("on(b1, 3)(2)(x = 3)");
  const Grid& g = *a.activeMesh;
  a.grid = a.activeMesh;
  for (int i = 0; i < g.nv; ++i) {
    const GridVertex& p = g.v[i];
    a.SetPoint(1, p.x, p.y, p.where, nullptr, i, -1, -1);
    // The corners belong to both of their sides.
    const bool bottom = p.y == 0, top = p.y == 4, listed = bottom || top;
    EXPECT_EQ(id->eval(), bottom ? 1.0 : 0.0) << i;
    EXPECT_EQ(penalty->eval(), listed ? (p.x - 3) * 2 * 100000 : 0.0) << i;
  }
}

TEST_F(Arrays, IndicatorOnTheMeshOfTheArray) {
  bind("th", LatticeSquare(5));
  bind("other", LatticeSquare(3));  // [0,2]^2, active: its top corners carry label 3 at y = 2
  s.run("femp1(th) i = Id(3); femp0(th) j = Id(3);");
  const CTab& i = p1("i");
  for (int k = 0; k < i.g->nv; ++k) EXPECT_EQ(i.values[k], i.g->v[k].y == 4 ? 1.0 : 0.0) << k;
  // A centroid is 2/3 of the way to its triangle's side on the top only if two corners lie there.
  const CTab& j = p0("j");
  for (int k = 0; k < j.g->nt; ++k) {
    const GridTriangle& t = j.g->t[k];
    const int top = (t.v[0]->y == 4) + (t.v[1]->y == 4) + (t.v[2]->y == 4);
    EXPECT_EQ(j.values[k], top == 2 ? 1.0 : 0.0) << k;
  }
}

TEST_F(Arrays, P0OnItsOwnMesh) {
  bind("th", LatticeSquare(5));
  s.run("femp0 c = x + label; femp1 f = c;");
  const CTab& c = p0("c");
  const Grid& g = *c.g;
  ASSERT_EQ(c.values.size, g.nt);
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    EXPECT_NEAR(c.values[k], (t.v[0]->x + t.v[1]->x + t.v[2]->x) / 3 + t.where, 1e-5) << k;
  }
  // The centroid rule is exact for x; every triangle lies in region 1 here.
  EXPECT_NEAR(valueOf(s, "number v = int(th)(c);"), 32 + 16 * g.t[0].where, 1e-4);
  EXPECT_NEAR(valueOf(s, "number v = int(th)(c - f);"), valueOf(s, "number v = int(th)(c) - int(th)(f);"), 1e-4);
}

TEST_F(Arrays, P0FromAnotherMeshKeepsTheIntegral) {
  bind("fine", LatticeSquare(9, 0.5));  // [0,4]^2 with 128 triangles
  bind("th", LatticeSquare(5));         // current mesh
  s.run("femp0 (fine) c = x * y + sin(3 * x); femp0 u = 0; fine u = c; femp0 w = 0; fine w = x;");
  EXPECT_NEAR(valueOf(s, "number v = int(th)(u);"), valueOf(s, "number v = int(fine)(c);"), 1e-3);
  // Each value is the mean of x over the coarse triangle, up to the sampling of the fine triangles
  // that straddle its sides (samples 0.05 apart).
  const CTab& w = p0("w");
  const Grid& g = *w.g;
  ASSERT_EQ(w.values.size, g.nt);
  ASSERT_EQ(&g, static_cast<const Grid*>(s.iden("th")->object));
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    EXPECT_NEAR(w.values[k], (t.v[0]->x + t.v[1]->x + t.v[2]->x) / 3, 0.1) << k;
  }
  EXPECT_EQ(s.error("th c = 1;"), "");  // a P0 array on fine computed from th
  EXPECT_EQ(s.error("th f = 1;"), " expected variable name of type femp0");
}

TEST_F(Arrays, FollowARebuiltMeshByInterpolation) {
  bind("th", LatticeSquare(5));
  s.run("femp1 f = x * 2 - y; femp0 c = x;");
  Grid* old = static_cast<Grid*>(s.iden("th")->object);
  EXPECT_EQ(old->NbRef, 2);  // the mesh name, f and c
  Grid* next = LatticeSquare(9, 0.5);
  bind("th", next);  // as a mesh statement rebuilding th would
  EXPECT_EQ(old->NbRef, 1);
  s.run("f = f; c = c;");
  EXPECT_NE(s.output().find("Grid::destroy()"), std::string::npos);  // the old grid went with c
  EXPECT_EQ(next->NbRef, 2);
  const CTab& f = p1("f");
  ASSERT_EQ(f.g, next);
  for (int i = 0; i < next->nv; ++i) EXPECT_NEAR(f.values[i], next->v[i].x * 2 - next->v[i].y, 1e-5) << i;
}

TEST_F(Arrays, DeclarationErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"femp1 f = 1;", " Mesh does not exists; can't create array "},
      {"number n = 1; femp0 (n) u = 1;", " Mesh does not exists; can't create array "},
  };
  for (auto [text, message] : cases) EXPECT_EQ(s.error(text), message) << text;
  bind("th", LatticeSquare(3));
  const std::pair<const char*, const char*> more[] = {
      {"femp1 f = 1; femp0 f = 1;", " Only arrays can be redefined as same arrays  "},
      {"number k = 1; femp1 k = 1;", " Only arrays can be redefined as same arrays  "},
      {"femp1 (th) g = 1; femp1 (th) g = g + 1;", ""},
  };
  for (auto [text, message] : more) EXPECT_EQ(s.error(text), message) << text;
}

}  // namespace
