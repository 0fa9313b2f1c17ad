// The words every Analyser starts with: keywords, built-in functions and predefined names.
#include <cmath>

#include "fem/Element.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/token.h"
#include "runtime/function.h"
#include "runtime/operators.h"
#include "core/verbosity.h"

namespace {
// On a tie, or when either argument is NaN, the comparison fails and b is returned; maxRoutine
// does the same.
double minRoutine(double a, double b) { return a < b ? a : b; }
double maxRoutine(double a, double b) { return a > b ? a : b; }
double absRoutine(double a) { return a > 0 ? a : -a; }
double expRoutine(double a) { return std::exp(a); }
double logRoutine(double a) { return std::log(a); }
double sqrtRoutine(double a) { return std::sqrt(a); }
double sinRoutine(double a) { return std::sin(a); }
double cosRoutine(double a) { return std::cos(a); }
double tanRoutine(double a) { return std::tan(a); }
double atanRoutine(double a) { return std::atan(a); }
// The angle of the point whose ordinate is the first argument.
double atan2Routine(double a, double b) { return std::atan2(a, b); }

// Derivatives of abs, min and max, away from the points where they have none.
double signRoutine(double a) { return a > 0 ? 1 : a < 0 ? -1 : 0; }
// These repeat the comparisons of minRoutine and maxRoutine so that the derivative follows the
// argument returned. At a = b = 2 firstIsLess gives 0 and firstIsNotLess 1, since minRoutine
// returns b.
double firstIsLess(double a, double b) { return a < b ? 1 : 0; }
double firstIsNotLess(double a, double b) { return a < b ? 0 : 1; }
double firstIsGreater(double a, double b) { return a > b ? 1 : 0; }
double firstIsNotGreater(double a, double b) { return a > b ? 0 : 1; }

struct Keyword {
  const char* word;
  int token;
};

// Words may share a token: array and femp1 both yield tkArray, so code that sees only the token
// cannot tell them apart.
constexpr Keyword kKeywords[] = {
    {"function", tkFunction}, {"function2", tkFunction2}, {"derive", tkDerive},     {"if", tkIf},
    {"then", tkThen},         {"else", tkElse},           {"for", tkFor},           {"to", tkTo},
    {"do", tkDo},             {"mesh", tkMesh},           {"border", tkBorder},     {"plot", tkPlot},
    {"plot3d", tkPlot3d},     {"print", tkPrint},         {"append", tkAppend},     {"R2", tkR2},
    {"buildmesh", tkBuildmesh}, {"savemesh", tkSavemesh}, {"readmesh", tkReadmesh}, {"movemesh", tkMovemesh},
    {"save", tkSave},         {"read", tkRead},           {"exit", tkExit},         {"helmholtz", tkHelmholtz},
    {"adaptmesh", tkAdaptmesh}, {"int", tkInt},           {"Id", tkId},             {"on", tkOn},
    {"assemble", tkAssemble}, {"varsolve", tkVarsolve},   {"convect", tkConvect},   {"dx", tkDx},
    {"dy", tkDy},             {"array", tkArray},         {"femp0", tkFemp0},       {"femp1", tkArray},
    {"plotp0", tkPlotp0},
};

constexpr Keyword kLateKeywords[] = {
    {"laplace", tkLaplace}, {"dxx", tkDxx}, {"dxy", tkDxy},     {"dyx", tkDyx},       {"dyy", tkDyy},
    {"dnu", tkDnu},         {"pde", tkPde}, {"solve", tkSolve}, {"with", tkWith},     {"number", tkNumberKw},
    {"subroutine", tkSubroutine},
};
}  // namespace

// Enters the words, then links the derivatives, which need the built-ins to exist, then sets up
// the predefined numbers. A second run on the same table would stop at the assertion in fresh.
void Analyser::registerVocabulary() {
  auto fresh = [this](const char* word) {
    Iden* i = table.enregistre(word);
    // AssertFail takes the failing condition first and the expected one as text: a word entered
    // twice is caught here instead of silently changing its meaning.
    AssertFail(i->type != Iden::inconnu, "i->type == Iden::inconnu", __FILE__, __LINE__);
    return i;
  };
  auto keyword = [&](const Keyword& k) {
    Iden* i = fresh(k.word);
    i->type = Iden::motcle;
    i->token = k.token;
  };
  auto one = [&](const char* word, CVirt* f) {
    Iden* i = fresh(word);
    i->type = Iden::fonction;
    i->object = f;
    return f;
  };
  auto two = [&](const char* word, CVirt2* f) {
    Iden* i = fresh(word);
    i->type = Iden::fonction2;
    i->object = f;
    return f;
  };

  // These go in before the element words, because the loop below skips a word the table already
  // has, whereas fresh would assert on it.
  for (const Keyword& k : kKeywords) keyword(k);
  // The declaration words of the other elements.
  for (const Element* e : Element::all())
    if (!table.find(e->keyword)) keyword(Keyword{e->keyword, tkElementWord});

  CVirt2* min = two("min", make<CFunc2>(minRoutine));
  CVirt2* max = two("max", make<CFunc2>(maxRoutine));
  CVirt* abs = one("abs", make<CFunc>(absRoutine));
  CVirt2* pow = two("pow", make<CFunc2>(ops::power));
  CVirt* exp = one("exp", make<CFunc>(expRoutine));
  CVirt* log = one("log", make<CFunc>(logRoutine));
  CVirt* sqrt = one("sqrt", make<CFunc>(sqrtRoutine));
  CVirt* sin = one("sin", make<CFunc>(sinRoutine));
  CVirt* cos = one("cos", make<CFunc>(cosRoutine));
  CVirt* tan = one("tan", make<CFunc>(tanRoutine));
  CVirt* atan = one("atan", make<CFunc>(atanRoutine));
  CVirt2* atan2 = two("atan2", make<CFunc2>(atan2Routine));
  // CMonome(c, n) is c * x^n, so one(x) returns x itself, not the constant 1.
  one("one", make<CMonome>(1.0, 1));

  for (const Keyword& k : kLateKeywords) keyword(k);

  Iden* v = fresh("verbosity");
  v->type = Iden::pint;

  // Derivatives of the built-ins, fetched back through the checked accessors.
  min = table.enregistre("min")->function2();
  max = table.enregistre("max")->function2();
  abs = table.enregistre("abs")->function();
  pow = table.enregistre("pow")->function2();
  exp = table.enregistre("exp")->function();
  log = table.enregistre("log")->function();
  sqrt = table.enregistre("sqrt")->function();
  sin = table.enregistre("sin")->function();
  cos = table.enregistre("cos")->function();
  tan = table.enregistre("tan")->function();
  atan = table.enregistre("atan")->function();
  atan2 = table.enregistre("atan2")->function2();

  // CMonome2(c, m, n) is c * x^m * y^n, so these three are the first argument, the second argument
  // and the constant 1.
  CVirt2* first = make<CMonome2>(1.0, 1, 0);
  CVirt2* second = make<CMonome2>(1.0, 0, 1);
  CVirt2* unit = make<CMonome2>(1.0, 0, 0);
  // The derivative in x is y * x^(y-1): at x = 2, y = 3 it is 3 * 2^2 = 12. The one in y is log(x)
  // * x^y.
  pow->dxCache = make<CComb2>(&ops::weight(), second,
                              make<CComb2>(pow, first, make<CComb2>(&ops::difference(), second, unit)));
  pow->dyCache = make<CComb2>(&ops::weight(), make<CComp2>(log, first), pow);
  power = pow;
  abs->derivative = make<CFunc>(signRoutine);
  min->dxCache = make<CFunc2>(firstIsLess);
  min->dyCache = make<CFunc2>(firstIsNotLess);
  max->dxCache = make<CFunc2>(firstIsGreater);
  max->dyCache = make<CFunc2>(firstIsNotGreater);
  // exp is its own derivative, and sin and cos lead back to each other, so code that follows
  // derivative links must not expect an end.
  exp->derivative = exp;
  log->derivative = make<CMonome>(1.0, -1);
  // CComp takes the outer function first: 0.5 * u^-1 applied to u = sqrt(x), which at x = 4 gives
  // 0.5 / 2 = 0.25.
  sqrt->derivative = make<CComp>(make<CMonome>(0.5, -1), sqrt);
  sin->derivative = cos;
  cos->derivative = make<CComp>(&ops::negation(), sin);
  tan->derivative = make<CComp>(make<CMonome>(1.0, -2), cos);
  atan->derivative =
      make<CComp>(make<CMonome>(1.0, -1), make<CComb>(&ops::sum(), make<CMonome>(1.0, 0), make<CMonome>(1.0, 2)));
  // With first argument 3 and second 4 this is 25, so the derivatives of atan2 are 4/25 = 0.16 and
  // -3/25 = -0.12.
  CVirt2* radius2 = make<CComb2>(&ops::sum(), make<CMonome2>(1.0, 0, 2), make<CMonome2>(1.0, 2, 0));
  atan2->dxCache = make<CComb2>(&ops::quotient(), second, radius2);
  atan2->dyCache = make<CComb2>(&ops::quotient(), make<CMonome2>(-1.0, 1, 0), radius2);

  auto number = [&](const char* word) {
    Iden* i = table.enregistre(word);
    i->makeNumber(1);
    return i;
  };
  // The Analyser keeps these entries so that their values can be reached without a lookup;
  // compiling a host border, for one, writes label->value[0].
  x = number("x");
  y = number("y");
  label = number("label");
  wait = number("wait");
  nrmlx = number("nrmlx");
  nrmly = number("nrmly");
  digits = number("digits");
  vtkascii = number("vtkascii");
  // std:: is required, because the local atan is a CVirt pointer that hides the function.
  number("pi")->value[0] = 4 * std::atan(1.0);
  wait->value[0] = 1;
  digits->value[0] = 6;
}
