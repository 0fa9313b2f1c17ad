#include <cmath>
#include <string>

#include "../lang/session.h"
#include "runtime/derivation.h"
#include "runtime/expr.h"
#include "runtime/operators.h"
#include "runtime/userfunction.h"

namespace {

struct Case {
  const char* body;  // of function2 f(x, y)
  const char* variable;
  double x, y;
  double want;
};

// f is defined, g = derive(f, variable) and its value at (x, y) is returned.
double derivative(Session& s, const Case& c) {
  s.run(std::string("function2 f(x, y) ") + c.body + " function2 g = derive(f, " + c.variable +
        "); number r = g(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ");");
  return s.value("r");
}

TEST(Derivative, RulesThroughPrograms) {
  const Case cases[] = {
      {"f = 3;", "x", 2, 1, 0},
      {"f = x;", "x", 2, 1, 1},
      {"f = x;", "y", 2, 1, 0},
      {"f = x * x;", "x", 3, 0, 6},
      {"f = x * y;", "y", 3, 5, 3},
      {"f = x / y;", "y", 1, 2, -0.25},
      {"f = x - 2 * y;", "y", 1, 2, -2},
      {"f = -x;", "x", 4, 0, -1},
      {"f = sin(x);", "x", 0.5, 0, std::cos(0.5)},
      {"f = cos(x * x);", "x", 1, 0, -2 * std::sin(1.0)},
      {"f = exp(2 * x);", "x", 0.5, 0, 2 * std::exp(1.0)},
      // abs, min and max: the derivative of the branch they take.
      {"f = abs(x);", "x", -3, 0, -1},
      {"f = abs(x * y);", "y", 2, 3, 2},
      {"f = min(x, y);", "x", 1, 2, 1},
      {"f = min(x, y);", "y", 1, 2, 0},
      {"f = max(x * x, y);", "x", 3, 2, 6},
      {"f = max(x * x, y);", "y", 3, 2, 0},
      {"f = pow(x, 2);", "x", 3, 0, 6},
      {"f = pow(2, y);", "y", 0, 3, 8 * std::log(2.0)},
      {"f = atan2(y, x);", "x", 1, 1, -0.5},
      // ^ is pow; the comparisons are piecewise constant, their partial derivatives zero.
      {"f = x^2;", "x", 3, 0, 6},
      {"f = y^x;", "x", 2, 3, 9 * std::log(3.0)},
      // Where a term's operand does not move, the term is 0, not 0 times an undefined partial
      // derivative: the exponent's log(x) at x <= 0, the infinite 1/sqrt(0).
      {"f = x^2;", "x", -3, 0, -6},
      {"f = pow(x, 3) * y;", "x", 0, 5, 0},
      {"f = pow(x, 0);", "x", 0, 0, 0},
      {"f = sqrt(y) * x;", "x", 2, 0, 0},
      {"f = 2^y;", "y", 0, 3, 8 * std::log(2.0)},
      {"f = x < 1;", "x", 0, 0, 0},
      {"f = (x < 1) * x;", "x", 0, 0, 1},
      // A formula is differentiated through its expression: k = t * t.
      {"f = k * x;", "x", 3, 0, 4},
      {"f = k * x;", "t", 3, 0, 12},
      // Calls of function definitions follow the chain rule through their bodies.
      {"f = sq(x);", "x", 3, 0, 6},
      {"f = sq(x * y);", "y", 2, 3, 2 * 6 * 2},
      {"f = lin(x, y);", "y", 2, 3, 2 * 2 * 3},
      {"f = lin(y, x);", "x", 2, 3, 2 * 3 * 2},
      // A function2 call is differentiated through the called body.
      {"f = q(x, x * x);", "x", 2, 0, 12},
      // Assigned names carry their derivatives through the body, branches and loops included.
      {"{ t = x * x; f = t + x; }", "x", 3, 0, 7},
      {"{ t = x * x; t = t * x; f = t * y; }", "x", 2, 5, 3 * 4 * 5},
      {"{ t = 0; for i = 1 to 3 do t = t + pow(x, i); f = t; }", "x", 2, 0, 1 + 2 * 2 + 3 * 4},
      {"{ f = 0; if x > 1 then f = x * y; }", "y", 3, 5, 3},
      {"{ f = 0; if x > 1 then f = x * y; }", "y", 0, 5, 0},
      {"if x > 0 then f = x * x else f = -x;", "x", 2, 0, 4},
      {"if x > 0 then f = x * x else f = -x;", "x", -2, 0, -1},
      {"for i = 1 to 3 do f = x * i;", "x", 1, 0, 3},
  };
  for (const Case& c : cases) {
    Session s;
    s.run("sq(u) = u * u; function lin(u, v) = u * v * v; function2 q(u, v) q = u * v; number t = 2; k = t * t;"
          "number i = 0;");
    EXPECT_DOUBLE_EQ(derivative(s, c), c.want) << c.body << " by " << c.variable;
  }
}

TEST(Derivative, DerivativesOfDerivativesAndTheirCaches) {
  Session s;
  s.run("function2 f(x, y) f = x * x * x * y; function2 g = derive(f, x); function2 h = derive(g, x);"
        "function2 k = derive(h, y); number a = g(2, 3); number b = h(2, 3); number c = k(2, 3);"
        "function2 s(x, y) s = sin(x); function2 s1 = derive(s, x); function2 s2 = derive(s1, x);"
        "function2 s3 = derive(s2, x); number e = s2(0.5, 0); number p = s3(0.5, 0);");
  EXPECT_DOUBLE_EQ(s.value("a"), 36);
  EXPECT_DOUBLE_EQ(s.value("b"), 36);
  EXPECT_DOUBLE_EQ(s.value("c"), 12);
  EXPECT_DOUBLE_EQ(s.value("e"), -std::sin(0.5));
  EXPECT_DOUBLE_EQ(s.value("p"), -std::cos(0.5));
  // The derivatives keep f's result and parameter names and, like f, restore the parameters.
  CF2* f = static_cast<CF2*>(s.iden("f")->function2());
  CF2* g = static_cast<CF2*>(s.iden("g")->function2());
  EXPECT_EQ(g->result, f->result);
  EXPECT_EQ(g->first, f->first);
  EXPECT_EQ(g->second, f->second);
  EXPECT_EQ(s.value("x"), 0.0);
  EXPECT_EQ(s.value("y"), 0.0);
  // The partial derivatives of a called function are computed once and kept in its slots.
  s.run("function2 q(a, b) q = a * sin(b); function2 u(x, y) u = q(x, y) + q(y, x); function2 du = derive(u, x);");
  const CVirt2* q = s.iden("q")->function2();
  const CVirt2* qx = q->dxCache;
  ASSERT_NE(qx, nullptr);
  s.run("function2 dv = derive(u, y); number r = dv(1, 2);");
  EXPECT_EQ(q->dxCache, qx);
  EXPECT_DOUBLE_EQ(s.value("r"), std::sin(1.0) + std::cos(2.0));  // u = x sin y + y sin x
  EXPECT_EQ(s.iden("sin")->function()->derivative, s.iden("cos")->function());
}

// The kind of error and its message.
std::pair<int, std::string> failure(const std::string& text) {
  Session s;
  try {
    s.run("function2 f(a, b) f = a * b;" + text);
  } catch (const Error& e) {
    return {e.code, e.ErrorMessage.Text()};
  }
  return {0, ""};
}

TEST(Derivative, Refusals) {
  const std::pair<const char*, std::pair<int, std::string>> cases[] = {
      {"function2 g = derive(pow, a);", {1, " derive needs a function defined by function2"}},
      {"function2 g = derive(atan2, a);", {1, " derive needs a function defined by function2"}},
      {"function2 g = derive(sin, a);", {1, " Function name expected "}},
      {"function2 g = derive(zz, a);", {1, " Function name expected "}},
      {"function2 g = derive(f, zz);", {1, " Variable name expected "}},
      {"function2 g = derive(f, sin);", {1, " Variable name expected "}},
      {"function2 f = derive(f, a);", {1, " Function name expected "}},
      {"function2 g = derive f, a;", {1, "Unexpected symbol:  identifier "}},
      {"function2 h(a, b) { function2 g = derive(h, a); h = 1; }",
       {1, " A function cannot be called in its own definition"}},
      // A subroutine without parameters reads what it likes: no parameter to differentiate along.
      {"subroutine s { number w = 1; s = w; } function2 h(a, b) h = s * a; function2 g = derive(h, a);",
       {2, "Subroutines without parameters cannot be differentiated"}},
      // An assignment to the variable of differentiation.
      {"function2 h(a, b) { a = a * 2; h = a; } function2 g = derive(h, a);", {2, " derive: the function assigns to its variable a"}},
      // A loop over the variable assigns it at every turn, in a branch or a nested loop too.
      {"function2 h(a, b) { number s = 0; for a = 1 to 3 do s = s + a * b; h = s; } function2 g = derive(h, a);",
       {2, " derive: the function assigns to its variable a"}},
      {"function2 h(a, b) { number s = 0; if b > 0 then for k = 1 to 2 do for b = 1 to 2 do s = s + a * b; h = s; }"
       " function2 g = derive(h, b);",
       {2, " derive: the function assigns to its variable b"}},
      {"number k = 1; function2 h(a, b) { number s = 0; for k = 1 to 3 do s = s + a * k; h = s; }"
       " function2 g = derive(h, k);",
       {2, " derive: the function assigns to its variable k"}},
  };
  for (const auto& [text, want] : cases) {
    auto [code, message] = failure(text);
    EXPECT_EQ(code, want.first) << text;
    EXPECT_EQ(message.substr(0, want.second.size()), want.second) << text;
  }
}

// A node of the kind that has no derivative (integrals, operators, convect, ...).
class Opaque : public Expr {
public:
  Opaque() : Expr(1) {}
  double eval() const override { return 1; }
  const Expr* d(Derivation&) const override { Derivation::refuse("Operator cannot be differentiated"); }
};

TEST(Derivative, NodeWithoutDerivativeFailsTheWholeDerivative) {
  Session s;
  s.run("function2 f(a, b) f = 0; function2 h(a, b) if a > 0 then h = 2 * f(a, b) + a;");
  // f = a * <opaque>, reachable from h only through the call in its if-branch.
  Analyser& an = s.analyser();
  CF2* f = static_cast<CF2*>(s.iden("f")->function2());
  const Expr* product = an.make<EF2>(&ops::product(), "produit", an.make<EV>(f->first), an.make<Opaque>());
  f->body = an.make<Ibecomes>(f->result, product);
  for (const char* name : {"f", "h"}) {
    std::string text = std::string("function2 d") + name + " = derive(" + name + ", a);";
    try {
      s.run(text);
      FAIL() << text;
    } catch (const ErrorExec& e) {
      EXPECT_STREQ(e.ErrorMessage.Text(), "Operator cannot be differentiated") << text;
    }
    EXPECT_NE(s.output().find("Operator cannot be differentiated\n"), std::string::npos) << text;
    EXPECT_NE(s.iden((std::string("d") + name).c_str())->type, Iden::fonction2) << text;
  }
}

std::string chainOf(const char* op, int n) {
  std::string e = "x";
  for (int i = 1; i < n; ++i) e += std::string(op) + "x";
  return e;
}

TEST(Derivative, SizeAndDepthAreBounded) {
  Session s;
  // A sum of 400 terms differentiates; the derivative of one of 900 would be too high to evaluate.
  s.run("function2 f(x, y) f = " + chainOf("+", 400) + "; function2 g = derive(f, x); number r = g(1, 1);");
  EXPECT_EQ(s.value("r"), 400.0);
  EXPECT_EQ(Session().error("function2 f(x, y) f = " + chainOf("+", 900) + "; function2 g = derive(f, x);"),
            " Expression too deeply nested");

  // Each derivative of a product evaluates the previous one several times over: the fifth still
  // runs, the sixth would take seconds.
  std::string repeated = "function2 f0(x, y) f0 = x * x * y;";
  for (int k = 1; k <= 5; ++k)
    repeated += " function2 f" + std::to_string(k) + " = derive(f" + std::to_string(k - 1) + ", x);";
  Session five;
  five.run(repeated + " number r = f5(1.5, 2) + f1(1.5, 2);");
  EXPECT_DOUBLE_EQ(five.value("r"), 6);
  EXPECT_EQ(Session().error(repeated + " function2 f6 = derive(f5, x);"), " Derivative too costly to evaluate");

  // A long body has a derivative cheap to evaluate but too large to build.
  std::string body;
  for (int i = 0; i < 120000; ++i) body += " t = t + x;";
  EXPECT_EQ(Session().error("number t = 0; function2 f(x, y) {" + body + " f = t; } function2 g = derive(f, x);"),
            " Derivative too large");

  // Each function calls the previous one: differentiating the last one recurses through all.
  std::string calls = "function2 c0(a, b) c0 = a * b;";
  for (int k = 1; k < 1000; ++k) {
    std::string c = std::to_string(k);
    calls += " function2 c" + c + "(a, b) c" + c + " = c" + std::to_string(k - 1) + "(a, b);";
  }
  EXPECT_EQ(Session().error(calls + " function2 d = derive(c999, a);"), " Derivative too deeply nested");
  // Each level evaluates both partial derivatives of the next: keep the chain short.
  Session ok;
  ok.run(calls + " function2 d = derive(c12, a); number r = d(2, 3);");
  EXPECT_EQ(ok.value("r"), 3.0);
}

std::string functionName(int k) {
  std::string name = "f";
  return name += std::to_string(k);
}

// n function2 definitions f1 .. fn over f0(x, y) = x * x * y; body(fk, f(k-1)) is the body of fk.
std::string definitions(int n, std::string (*body)(const std::string&, const std::string&)) {
  std::string text = "function2 f0(x, y) f0 = x * x * y;";
  for (int k = 1; k <= n; ++k) {
    std::string name = functionName(k);
    text += " function2 " + name + "(x, y) " + body(name, functionName(k - 1));
  }
  return text;
}

std::string callOnce(const std::string& f, const std::string& previous) { return f + " = " + previous + "(x, y) + 1;"; }

// Calls the previous function twice, but only where x > 100.
std::string callTwiceOnABranch(const std::string& f, const std::string& previous) {
  return "if x > 100 then " + f + " = " + previous + "(x, y) + " + previous + "(y, x) else " + f + " = x * y;";
}

TEST(Derivative, EvaluationCostIsBounded) {
  struct CostCase {
    const char* what;
    std::string program;  // sets r, or fails
    std::string error;
    double want;
  };
  const CostCase cases[] = {
      // Through n calls, evaluating the derivative costs about 2^n calls.
      {"12 nested calls", definitions(12, callOnce) + " function2 g = derive(f12, x); number r = g(2, 3);", "", 12},
      {"40 nested calls", definitions(40, callOnce) + " function2 g = derive(f40, x);",
       " Derivative too costly to evaluate", 0},
      // The functions themselves run whatever their cost.
      {"40 nested calls, not differentiated", definitions(40, callOnce) + " number r = f40(2, 3);", "", 52},
      {"40 levels of two calls, not differentiated", definitions(40, callTwiceOnABranch) + " number r = f40(2, 3);",
       "", 6},
      // The costlier branch counts, whichever runs.
      {"40 levels of two calls", definitions(40, callTwiceOnABranch) + " function2 g = derive(f40, y);",
       " Derivative too costly to evaluate", 0},
      {"a loop counts one pass",
       definitions(12, callOnce) + " function2 h(x, y) for i = 1 to 3 do h = f12(x, y) * i;"
                                   " function2 g = derive(h, x); number r = g(2, 3);",
       "", 36},
      // Everyday derivatives through calls: a product, pow, sin and an if without else.
      {"everyday, by x",
       "function2 p(x, y) p = pow(x, 3) * sin(y); function2 q(x, y) { q = 0; if x > 0 then q = p(x, y) * y; }"
       " function2 g = derive(q, x); number r = g(2, 0.5) + g(-1, 0.5);",
       "", 6 * std::sin(0.5)},
      {"everyday, by y",
       "function2 p(x, y) p = pow(x, 3) * sin(y); function2 q(x, y) { q = 0; if x > 0 then q = p(x, y) * y; }"
       " function2 g = derive(q, y); number r = g(2, 0.5);",
       "", 8 * (0.5 * std::cos(0.5) + std::sin(0.5))},
  };
  for (const CostCase& c : cases) {
    Session s;
    try {
      s.run(c.program);
      EXPECT_EQ(c.error, "") << c.what;
      EXPECT_DOUBLE_EQ(s.value("r"), c.want) << c.what;
    } catch (const ErrorExec& e) {
      EXPECT_EQ(e.ErrorMessage.Text(), c.error) << c.what;
    }
  }
}

TEST(Derivative, LongBodiesAreNotRecursed) {
  // Statement lists are differentiated and executed as loops, whatever their length.
  std::string body;
  for (int i = 0; i < 100000; ++i) body += " t = t + x;";
  Session s;
  s.run("number t = 0; function2 f(x, y) {" + body + " f = t * x; }");
  s.run("function2 g = derive(f, x); number r = g(2, 0);");
  // t ends as 100000 x, so f = 100000 x^2 and df/dx = 200000 x.
  EXPECT_EQ(s.value("r"), 400000.0);
}

}  // namespace
