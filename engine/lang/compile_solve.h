#pragma once

class Analyser;
class Expr;
class Instr;

// Problem statements, each at its keyword: solve (with its pde and on statements), assemble,
// varsolve and the convect statement.
const Instr* solveStatement(Analyser& a);
const Instr* pdeStatement(Analyser& a);
const Instr* onStatement(Analyser& a);
const Instr* assembleStatement(Analyser& a);
const Instr* varsolveStatement(Analyser& a);
const Instr* convectStatement(Analyser& a);

// convect(mesh, u, v, dt, f) in an expression, at its keyword.
Expr* convectExpression(Analyser& a);
