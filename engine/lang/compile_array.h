#pragma once

class Analyser;
class Expr;
class Instr;
struct Iden;

// array, femp1, femp0 and femp2 declarations with their first assignment.
const Instr* arrayDeclaration(Analyser& a);
// u = expression (or u := expression) for an array u, after its name.
const Instr* arrayAssignment(Analyser& a, Iden* array);
// th u = expression: the P0 array u computed from the expression on the mesh th, after th.
const Instr* meshP0Assignment(Analyser& a, Iden* mesh);

// An array read in an expression, after its name: u, u() at the current point, u(a, b) at (a, b).
Expr* arrayValue(Analyser& a, Iden* array);
// int(refs)(f), Id(refs) and on(refs)(p)(u = g), at their keyword.
Expr* referenceOperator(Analyser& a);
// dx(u) and dy(u), at their keyword.
Expr* arrayDerivative(Analyser& a);
