/*
 * Runs small programs in the interpreted language through a Session and compares the variables
 * they leave with expected numbers. Most expression tables go through one helper that stores into
 * r, sharing a single session per test, so names defined by an earlier run stay usable in later
 * ones. The remaining tests run whole programs and then inspect parameters as ordinary variables,
 * to pin down what a call leaves behind.
 */
#include <cmath>
#include <limits>
#include <string>

#include "../lang/session.h"

namespace {

double eval(Session& s, const std::string& expr) {
  s.run("r := " + expr + ";");
  return s.value("r");
}

TEST(Eval, PrecedenceAndAssociativity) {
  // Grouping decides these values: 2^3^2 is 2^9 = 512, -2^2 negates 4, and 1 < 2 < 0.5 compares
  // the 1 from 1 < 2 with 0.5, giving 0.
  const std::pair<const char*, double> cases[] = {
      {"1 + 2 * 3", 7},    {"(1 + 2) * 3", 9},      {"8 / 4 / 2", 1},      {"3 - 2 - 1", 0},
      {"2^3^2", 512},      {"-2^2", -4},            {"+3", 3},             {"-2 * 3 + 1", -5},
      {"2 ^ 3", 8},        {"1 < 2 < 0.5", 0},      {"3 > 2 == 1", 1},     {"1 && 0 || 1", 1},
      {"0 && 1 || 0", 0},  {"1 + 1 && 0", 0},       {"2 && 3", 1},         {"1 != 2", 1},
      {"2 <= 2", 1},       {"2 >= 3", 0},           {"0 == 0", 1},         {"max(1, 2)", 2},
      {"max(2, 1)", 2},    {"min(2, 3)", 2},        {"pow 2, 3", 8},       {"pow(2, 0.5)^2 > 1.99", 1},
      {"abs(-0)", 0},      {"abs(-2.5)", 2.5},      {"one(3)", 3},         {"one(2 > 1)", 1},
      {"sqrt(16)", 4},     {"exp(0) + log(1)", 1},  {"verbosity", 0},      {"pi", M_PI},
  };
  Session s;
  for (auto [expr, want] : cases) EXPECT_EQ(eval(s, expr), want) << expr;
  EXPECT_DOUBLE_EQ(eval(s, "atan2(1, 0)"), M_PI / 2);
  EXPECT_TRUE(std::isinf(eval(s, "1 / 0")));
  EXPECT_TRUE(std::isnan(eval(s, "0 / 0")));
  EXPECT_EQ(eval(s, "abs(-0)"), 0.0);
  // The equality check cannot tell -0 from 0, so the sign bit is tested separately.
  EXPECT_FALSE(std::signbit(eval(s, "abs(-0)")));
}

// Each would lose its last term in single precision.
TEST(Eval, NumbersCarryDoublePrecision) {
  // A float significand has 24 bits, so 1 + 2^-30 would round to 1 and the difference would be 0.
  // The square of 1 + 2^-26 ends in 2^-52, the last bit a double near 1 can hold.
  const double e = std::ldexp(1.0, -30);
  const std::pair<const char*, double> cases[] = {
      {"2^(-30) + 1 - 1", e},
      {"16777217 - 16777216", 1},
      {"1000 + x - 1000", e},
      {"f(1 + 2^(-26))", 1 + std::ldexp(1.0, -25) + std::ldexp(1.0, -52)},
      {"g(1 + 2^(-40), 1)", std::ldexp(1.0, -40)},
      {"max(1 + 2^(-40), 1) - 1", std::ldexp(1.0, -40)},
      {"abs(-1 - 2^(-40)) - 1", std::ldexp(1.0, -40)},
  };
  Session s;
  s.run("x = 2^(-30); f(a) = a * a; function2 g(a, b) g = a - b;");
  for (auto [expr, want] : cases) EXPECT_EQ(eval(s, expr), want) << expr;
  EXPECT_DOUBLE_EQ(eval(s, "exp(log(3))"), 3);
  EXPECT_DOUBLE_EQ(eval(s, "sqrt(2)^2"), 2);
}

TEST(Eval, ComparisonsWithNaN) {
  // NaN is unequal to zero, so && and || take it as true.
  const std::pair<const char*, double> cases[] = {
      {"n < 1", 0},  {"n <= n", 0}, {"n > 1", 0},  {"n >= 1", 0},  {"n == n", 0},
      {"n != n", 1}, {"1 != n", 1}, {"n && 1", 1}, {"n || 0", 1},  {"0 || n", 1},
  };
  Session s;
  s.run("number n = 0 / 0;");
  for (auto [expr, want] : cases) EXPECT_EQ(eval(s, expr), want) << expr;
}

TEST(Eval, UserFunctionParametersAreGlobals) {
  Session s;
  // Arguments are evaluated last first, each stored before the next one is evaluated.
  s.run("g(p) = p; f(a, b) = a - b; number r = f(g(1), g(2));");
  EXPECT_EQ(s.value("r"), -1.0);
  EXPECT_EQ(s.value("a"), 1.0);
  EXPECT_EQ(s.value("b"), 2.0);
  // g(1) runs last and overwrites the 2 that g(2) left in p.
  EXPECT_EQ(s.value("p"), 1.0);
  // Without parameters a definition is re-evaluated at each use.
  s.run("number k = 1; h = k * 2; k = 5; number q = h + h();");
  EXPECT_EQ(s.value("q"), 20.0);
}

TEST(Eval, Function2RestoresItsParameters) {
  Session s;
  s.run("number u = 7; function2 h(u, v) { h = u * v; } number r = h(2, 3); number w = h 4, 5;");
  EXPECT_EQ(s.value("r"), 6.0);
  EXPECT_EQ(s.value("w"), 20.0);
  EXPECT_EQ(s.value("u"), 7.0);
}

TEST(Eval, SubroutineAssignsItsResult) {
  Session s;
  s.run("number t = 0; subroutine sum(n) { t = 0; for i = 1 to n do t = t + i; sum = t; } number r = sum(4) + sum(1);");
  // 10 + 1: t is shared by both calls, so the second relies on the body resetting it. Unlike
  // function2 parameters, n keeps its last argument.
  EXPECT_EQ(s.value("r"), 11.0);
  EXPECT_EQ(s.value("n"), 1.0);
}

TEST(Eval, NestedCallsAreBounded) {
  // Each fi adds 1 to the one before, so fi is i + 1 and evaluating it nests down to f0.
  std::string text = "f0 = 1;";
  for (int i = 1; i < 70; ++i) text += " f" + std::to_string(i) + " = f" + std::to_string(i - 1) + " + 1;";
  Session s;
  s.run(text + " number r = f60;");
  EXPECT_EQ(s.value("r"), 61.0);
  try {
    s.run("r = f69;");
    FAIL() << "no error";
  } catch (const ErrorExec& e) {
    EXPECT_STREQ(e.ErrorMessage.Text(), " Function calls nested too deeply");
  }
  // The counter unwinds with the error.
  s.run("r = f3;");
  EXPECT_EQ(s.value("r"), 4.0);
}

}  // namespace
