/*
 * Reads an expression by recursive descent and builds its tree of Expr nodes on the way. From
 * loosest to tightest the levels are compileExpr for && and ||, comparison, sum, term, power and
 * primary, which returns to compileExpr for parentheses. A level starts at the Analyser's current
 * token and leaves the first token after what it read, so the caller decides whether that token
 * may follow. Arrays, borders and convect are handed to other parsers from the bottom of this
 * chain.
 */
#include "lang/compile_expr.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/compile_array.h"
#include "lang/compile_solve.h"
#include "lang/compile_mesh.h"
#include "lang/lexer.h"
#include "lang/lookahead.h"
#include "lang/token.h"
#include "runtime/expr.h"
#include "runtime/operators.h"
#include "runtime/userfunction.h"

namespace {
[[noreturn]] void fail(const char* message) { throw ErrorCompile(Chaine(message)); }

// The height is checked as the tree grows because sum and term build chains in a loop: a + b + c +
// ... gains a level per operator without any deeper recursion of the parser.
template <class T, class... Args>
Expr* node(Analyser& a, Args&&... args) {
  Expr* e = a.make<T>(std::forward<Args>(args)...);
  if (e->height() > kMaxExprHeight) fail(" Expression too deeply nested");
  return e;
}

Expr* binary(Analyser& a, CVirt2* f, const char* name, Expr* l, Expr* r) { return node<EF2>(a, f, name, l, r); }
// Comparisons and logical operators each get a function object of their own.
Expr* binary(Analyser& a, CFunc2::Routine routine, const char* name, Expr* l, Expr* r) {
  return binary(a, a.make<CFunc2>(routine), name, l, r);
}

// A call of a function or subroutine; the arguments are chained last-first like its parameters.
Expr* callFunction(Analyser& a, Iden* f) {
  const FunctionDef* def = f->functionDef();
  if (!def) fail(" A function cannot be called in its own definition");
  // The parentheses are optional but the number of arguments is not: one expression is read per
  // parameter, so with no parameters both f and f() are accepted.
  bool paren = a.symbol == tkLParen;
  if (paren) nextSymbol(a);
  std::vector<const Expr*> args(def->params.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) expect(a, tkComma);
    // For f(a, b, c), a goes to args[2], b to args[1] and c to args[0].
    args[args.size() - 1 - i] = compileExpr(a);
  }
  if (paren) expect(a, tkRParen);
  return node<EFN>(a, def, std::move(args));
}

// For f(u) where f takes two numbers and u is an array: what to write instead.
std::string wholeArrayHint(const Iden& f, const Iden& u) {
  const bool largest = f.name == "max";
  if (!largest && f.name != "min") return f.name + " takes two arguments: " + f.name + "(" + u.name + ", b)";
  return f.name + "(a, b) compares two numbers: for the " + (largest ? "largest" : "smallest") + " value of " +
         u.name + ", take m = " + f.name + "(m, " + u.name + "(px, py)) over points in a loop";
}

Expr* identifier(Analyser& a) {
  Iden* id = a.curIden;
  // Taken before nextSymbol so that the error for an unknown name points at the name and not at
  // the token after it.
  const std::size_t at = a.tokenStart;
  nextSymbol(a);
  switch (id->type) {
    case Iden::reel:
    case Iden::matrice: return node<EV>(a, id);
    case Iden::pint: return node<EVpint>(a, id);
    case Iden::pfloat: return node<EVpfloat>(a, id);
    case Iden::fonction: {
      expect(a, tkLParen);
      Expr* arg = compileExpr(a);
      expect(a, tkRParen);
      return node<EF>(a, id->function(), id->name.c_str(), arg);
    }
    case Iden::fonction2: {
      CVirt2* f = id->function2();
      if (!f) fail(" A function cannot be called in its own definition");
      bool paren = a.symbol == tkLParen;
      if (paren) nextSymbol(a);
      // Looked up before compileExpr consumes the name, and used only if the comma turns out to be
      // missing: max(u) gets the hint, while max(u, b) gives null here.
      const Iden* whole = paren ? arrayAlone(a, false) : nullptr;
      Expr* first = compileExpr(a);
      try {
        expect(a, tkComma);
      } catch (ErrorCompile& e) {
        if (whole) e.hint = Chaine(wholeArrayHint(*id, *whole).c_str());
        throw;
      }
      Expr* second = compileExpr(a);
      if (paren) expect(a, tkRParen);
      return binary(a, f, id->name.c_str(), first, second);
    }
    case Iden::fonctionN: return callFunction(a, id);
    case Iden::ftableau:
    case Iden::ftableauP0: return arrayValue(a, id);
    case Iden::bord: return compileBorderCall(a, id);
    default: throw ErrorCompile(Chaine(" Unknown variable"), at);
  }
}

Expr* primary(Analyser& a) {
  switch (a.symbol) {
    case tkLParen: {
      nextSymbol(a);
      Expr* e = compileExpr(a);
      expect(a, tkRParen);
      return e;
    }
    case tkNumber: {
      Expr* e = node<EC>(a, a.numValue);
      nextSymbol(a);
      return e;
    }
    case tkIdent: return identifier(a);
    case tkInt:
    case tkId:
    case tkOn: return referenceOperator(a);
    case tkDx:
    case tkDy: return arrayDerivative(a);
    case tkConvect: return convectExpression(a);
    default: throw ErrorCompile(Chaine(" Expected symbol -> ") + Chaine(tokenName(a.symbol)));
  }
}

// Right-associative: a^b^c is a^(b^c). It is pow, whose derivatives derive uses.
Expr* power(Analyser& a) {
  Expr* base = primary(a);
  if (a.symbol != tkCaret) return base;
  NestingGuard guard(a);
  nextSymbol(a);
  // 2^3^2 computes 3^2 = 9 first and gives 512.
  return binary(a, a.power, "power", base, power(a));
}

Expr* term(Analyser& a) {
  // Left-associative: 8/4*2 is (8/4)*2, which is 4.
  Expr* e = power(a);
  while (a.symbol == tkStar || a.symbol == tkSlash) {
    bool times = a.symbol == tkStar;
    nextSymbol(a);
    Expr* r = power(a);
    e = times ? binary(a, &ops::product(), "produit", e, r) : binary(a, &ops::quotient(), "quotient", e, r);
  }
  return e;
}

Expr* sum(Analyser& a) {
  // A sign is read only at the start of a sum and covers the whole first term: -a*b is -(a*b) and
  // -2^2 is -4. After another operator it needs parentheses, as in a*(-b).
  bool negate = a.symbol == tkMinus;
  if (negate || a.symbol == tkPlus) nextSymbol(a);
  Expr* e = term(a);
  if (negate) e = node<EF>(a, &ops::negation(), "moins unaire", e);
  while (a.symbol == tkPlus || a.symbol == tkMinus) {
    bool plus = a.symbol == tkPlus;
    nextSymbol(a);
    Expr* r = term(a);
    e = plus ? binary(a, &ops::sum(), "somme", e, r) : binary(a, &ops::difference(), "difference", e, r);
  }
  return e;
}

struct Comparison {
  int token;
  CFunc2::Routine routine;
  const char* name;
};
constexpr Comparison kComparisons[] = {
    {tkLess, ops::less, "inferieur"},        {tkLessEq, ops::lessEqual, "inferieur ou egal"},
    {tkGreater, ops::greater, "superieur"},  {tkGreaterEq, ops::greaterEqual, "superieur ou egal"},
    {tkEqual, ops::equal, "egal"},           {tkDifferent, ops::different, "different"},
};

const Comparison* comparisonOf(int token) {
  for (const Comparison& c : kComparisons)
    if (c.token == token) return &c;
  return nullptr;
}

Expr* comparison(Analyser& a) {
  Expr* e = sum(a);
  // Chains go left to right, so a < b < c compares the result of a < b with c.
  while (const Comparison* c = comparisonOf(a.symbol)) {
    nextSymbol(a);
    e = binary(a, c->routine, c->name, e, sum(a));
  }
  return e;
}
}  // namespace

const Iden* arrayAlone(Analyser& a, bool commaEnds) {
  if (a.symbol != tkIdent || (a.curIden->type != Iden::ftableau && a.curIden->type != Iden::ftableauP0))
    return nullptr;
  const Iden* array = a.curIden;
  Lookahead ahead(a);
  try {
    ahead.next();
  } catch (const ErrorCompile&) {
    return nullptr;  // the lexical error comes in its turn
  }
  // ahead is still in scope here, so a.symbol is the token after the name; the position goes back
  // once the result is worked out.
  return a.symbol == tkRParen || (commaEnds && a.symbol == tkComma) ? array : nullptr;
}

// The right operand of && and || is a term: a && b < d ends after b.
Expr* compileExpr(Analyser& a) {
  NestingGuard guard(a);
  Expr* e = comparison(a);
  // && and || share one level and go left to right: a || b && c is (a || b) && c.
  while (a.symbol == tkAnd || a.symbol == tkOr) {
    bool both = a.symbol == tkAnd;
    nextSymbol(a);
    Expr* r = term(a);
    e = both ? binary(a, ops::logicalAnd, "et logique", e, r) : binary(a, ops::logicalOr, "ou logique", e, r);
  }
  return e;
}

Expr* compileTerm(Analyser& a) {
  NestingGuard guard(a);
  return term(a);
}

int GetExprs(Analyser& a, Expr** slots, int max) {
  int n = 0;
  for (;;) {
    slots[n++] = compileExpr(a);
    if (a.symbol != tkComma) return n;
    // Tested before another slot is filled: with max = 2, two expressions fit and a second comma
    // fails. slots needs room for max expressions, and max must be at least 1.
    if (n == max) fail(" GetExprs Too Much arg");
    nextSymbol(a);
  }
}

void FindArgs(Analyser& a, int n, const char* const names[], Expr* slots[]) {
  // A slot still null at the end marks an argument that was not given; the duplicate test below
  // relies on the same null.
  for (int i = 0; i < n; ++i) slots[i] = nullptr;
  while (a.isWord) {
    const char* word = a.curIden->name.c_str();
    if (verbosity >= 0) std::printf("\t\t  Args = %s", word);
    int k = 0;
    while (k < n && std::strcmp(names[k], word) != 0) ++k;
    if (k == n) fail("Argument inconnu");
    if (slots[k]) fail("FindArgs: Arg allready set");
    nextSymbol(a);
    expect(a, tkAssign);
    slots[k] = compileExpr(a);
    if (a.symbol != tkComma) return;
    nextSymbol(a);
  }
}
