/*
 * Checks the identifier table on its own, then the one a new Session fills with the language's
 * words. enregistre both inserts and looks up: it returns the record already held under a name or
 * adds one in sorted position, so a misspelt word here yields an untyped record rather than a
 * failed lookup. The vocabulary tests read types, tokens and values from those records, then
 * follow the function pointers to the derivatives stored with the built-ins.
 */
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "lang/iden.h"
#include "lang/token.h"
#include "runtime/expr.h"
#include "runtime/function.h"
#include "core/verbosity.h"
#include "session.h"

namespace {

TEST(IdenTable, SortedInsertionAndLookup) {
  IdenTable t;
  Iden* b = t.enregistre("b");
  t.enregistre("a");
  t.enregistre("c");
  t.enregistre("Z");
  ASSERT_EQ(t.count(), 4);
  // Names are ordered by character code, so the capital Z (90) comes before a (97).
  EXPECT_EQ(t.at(0).name, "Z");
  EXPECT_EQ(t.at(1).name, "a");
  EXPECT_EQ(t.at(2).name, "b");
  EXPECT_EQ(t.at(3).name, "c");
  EXPECT_EQ(t.enregistre("b"), b);
  EXPECT_EQ(b->type, Iden::inconnu);
  EXPECT_EQ(b->value, nullptr);
}

std::string word(int i) {
  // 7919 shares no factor with 1000, so i from 0 to 99 gives 100 different words in scattered
  // order: 0, 1 and 2 give w0, w919 and w838.
  std::string w = std::to_string(i * 7919 % 1000);
  w.insert(w.begin(), 'w');
  return w;
}

TEST(IdenTable, GrowsInStepsOfHundred) {
  IdenTable t;
  Iden* records[101];
  for (int i = 0; i < 100; ++i) records[i] = t.enregistre(word(i));
  EXPECT_EQ(t.capacity(), 100u);
  // The 101st name forces the growth, and it sorts in front of all the w words.
  records[100] = t.enregistre("extra");
  EXPECT_EQ(t.capacity(), 200u);
  EXPECT_EQ(t.count(), 101);
  // Records must keep their address when the table grows, since callers hold on to Iden pointers.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(t.enregistre(word(i)), records[i]);
  for (int i = 1; i < t.count(); ++i) EXPECT_LT(t.at(i - 1).name, t.at(i).name);
}

TEST(IdenTable, MakeNumberAndCheckedAccessors) {
  Iden i("n");
  i.makeNumber(1);
  EXPECT_EQ(i.type, Iden::reel);
  ASSERT_NE(i.value, nullptr);
  EXPECT_EQ(i.value[0], 0.0);
  testing::internal::CaptureStderr();
  const std::pair<std::function<void()>, const char*> checks[] = {
      {[&] { i.function(); }, "type==fonction"},
      {[&] { i.function2(); }, "type==fonction2"},
  };
  for (const auto& [call, expression] : checks) {
    try {
      call();
      ADD_FAILURE() << "expected the check " << expression;
    } catch (const ErrorCheck& e) {
      EXPECT_STREQ(e.expression, expression);
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the check's text stays inside
}

TEST(Vocabulary, AfterConstruction) {
  Session s;
  struct Kind {
    const char* name;
    int type;
  };
  // X is not predefined: the lookup itself adds it, as inconnu.
  const Kind kinds[] = {{"if", Iden::motcle},       {"femp1", Iden::motcle},     {"sin", Iden::fonction},
                        {"one", Iden::fonction},    {"atan2", Iden::fonction2},  {"max", Iden::fonction2},
                        {"verbosity", Iden::pint},  {"pi", Iden::reel},          {"wait", Iden::reel},
                        {"nrmly", Iden::reel},      {"X", Iden::inconnu},        {"subroutine", Iden::motcle}};
  for (const Kind& k : kinds) EXPECT_EQ(s.iden(k.name)->type, k.type) << k.name;
  EXPECT_EQ(s.iden("if")->token, tkIf);
  EXPECT_EQ(s.iden("femp1")->token, tkArray);
  EXPECT_EQ(s.iden("number")->token, tkNumberKw);
  EXPECT_EQ(s.value("pi"), M_PI);
  EXPECT_EQ(s.value("wait"), 1.0);
  // The name reads the engine's trace level as it is when evaluated.
  const EVpint level(s.iden("verbosity"));
  // verbosity outlives this test, so its value is put back afterwards.
  const int saved = verbosity;
  verbosity = 7;
  EXPECT_EQ(level.eval(), 7.0);
  verbosity = saved;
  EXPECT_EQ(s.analyser().x, s.iden("x"));
  EXPECT_EQ(s.analyser().label, s.iden("label"));
}

TEST(Vocabulary, BuiltinDerivativesArePreset) {
  Session s;
  CVirt* sin = s.iden("sin")->function();
  // Compares addresses: the derivative of sin is the very object registered as cos.
  EXPECT_EQ(sin->derivative, s.iden("cos")->function());
  EXPECT_DOUBLE_EQ(s.iden("cos")->function()->derivative->eval(0.5), -std::sin(0.5));
  EXPECT_DOUBLE_EQ(s.iden("sqrt")->function()->derivative->eval(4.0), 0.25);
  EXPECT_DOUBLE_EQ(s.iden("tan")->function()->derivative->eval(0.3), 1 / (std::cos(0.3) * std::cos(0.3)));
  EXPECT_DOUBLE_EQ(s.iden("atan")->function()->derivative->eval(2.0), 0.2);
  EXPECT_DOUBLE_EQ(s.iden("log")->function()->derivative->eval(4.0), 0.25);
  CVirt2* pow = s.iden("pow")->function2();
  // By the first argument, 2 * 3^1 = 6; by the second, ln(2) * 2^3.
  EXPECT_DOUBLE_EQ(pow->dxCache->eval(3.0, 2.0), 6.0);
  EXPECT_DOUBLE_EQ(pow->dyCache->eval(2.0, 3.0), std::log(2.0) * 8.0);
  CVirt2* atan2 = s.iden("atan2")->function2();
  // The first argument is the ordinate: for y = 1, x = 2 the divisor is 1 + 4 = 5, giving x/5 and
  // -y/5.
  EXPECT_DOUBLE_EQ(atan2->dxCache->eval(1.0, 2.0), 2.0 / 5.0);
  EXPECT_DOUBLE_EQ(atan2->dyCache->eval(1.0, 2.0), -1.0 / 5.0);
  // abs, min and max: the derivative of the branch taken.
  CVirt* abs = s.iden("abs")->function();
  EXPECT_EQ(abs->derivative->eval(-2.0), -1.0);
  EXPECT_EQ(abs->derivative->eval(3.0), 1.0);
  CVirt2* min = s.iden("min")->function2();
  EXPECT_EQ(min->dxCache->eval(1.0, 2.0), 1.0);
  EXPECT_EQ(min->dyCache->eval(1.0, 2.0), 0.0);
  CVirt2* max = s.iden("max")->function2();
  EXPECT_EQ(max->dxCache->eval(1.0, 2.0), 0.0);
  EXPECT_EQ(max->dyCache->eval(1.0, 2.0), 1.0);
  // ^ is the same function as pow.
  EXPECT_EQ(s.analyser().power, pow);
}

}  // namespace
