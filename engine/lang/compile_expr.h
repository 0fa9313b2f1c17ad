#pragma once
#include <algorithm>

#include "lang/analyser.h"

class Expr;
struct Iden;

// Longest chain of operators an expression may hold, so that evaluating it cannot exhaust the stack.
constexpr int kMaxExprHeight = 1000;

// The array named by the current token when the token after it ends an argument: a closing
// parenthesis (as in max(u)), or a comma too when commaEnds; else null. Consumes nothing.
const Iden* arrayAlone(Analyser& a, bool commaEnds);

// One complete expression, starting at the current token; leaves the first token after it.
Expr* compileExpr(Analyser& a);

// One product or quotient of factors (no + or - at its level), starting at the current token.
Expr* compileTerm(Analyser& a);

// One or more comma-separated expressions into slots; returns how many were read.
int GetExprs(Analyser& a, Expr** slots, int max);

// Named arguments name = expression, separated by commas, into the slot of the matching name.
void FindArgs(Analyser& a, int n, const char* const names[], Expr* slots[]);


// What compile() returns, with in degree the highest polynomial degree of the arrays it reads (0 for
// none); the expression around it counts them too.
template <class F>
auto withArrayDegree(Analyser& a, int& degree, F&& compile) {
  const int outer = a.arrayDegree;
  a.arrayDegree = 0;
  auto e = compile();
  degree = a.arrayDegree;
  a.arrayDegree = std::max(outer, degree);
  return e;
}

// One expression with that degree.
inline Expr* compileExpr(Analyser& a, int& degree) {
  return withArrayDegree(a, degree, [&] { return compileExpr(a); });
}
