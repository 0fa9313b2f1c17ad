#pragma once

class Analyser;
class Expr;
class Instr;
class MeshExpr;
struct Iden;

// border name(t = start, end) body: defines the border at compile time; no instruction.
const Instr* compileBorder(Analyser& a);
// mesh name; or mesh name = mesh expression.
const Instr* compileMesh(Analyser& a);
// The mesh expression starting at the token after = of a mesh statement.
MeshExpr* compileMeshExpr(Analyser& a);
// b(n) for the border b, after its name.
Expr* compileBorderCall(Analyser& a, Iden* border);
