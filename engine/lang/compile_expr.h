#pragma once

class Analyser;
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

