/*
 * Compiles border definitions, border calls and mesh statements. compileBorder stores a BorderDef
 * in the border's name, and compileBorderCall later picks it up inside an expression, typically
 * the argument of buildmesh. compileMesh reads the name, leaves the right-hand side to
 * compileMeshExpr, and then makes the name the current mesh in a.curMesh. That current mesh is
 * what movemesh and adaptmesh work on when they name none.
 */
#include "lang/compile_mesh.h"

#include <cstdio>

#include "fem/Grid.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/compile_adapt.h"
#include "lang/compile_expr.h"
#include "lang/compile_files.h"
#include "lang/compile_stmt.h"
#include "lang/hint.h"
#include "lang/lexer.h"
#include "lang/token.h"
#include "mesh/Mesh2.h"
#include "runtime/border.h"
#include "runtime/frontiere.h"
#include "runtime/meshexpr.h"

namespace {

[[noreturn]] void fail(const char* message) { throw ErrorCompile(Chaine(message)); }

Iden* expectName(Analyser& a) {
  Iden* n = a.curIden;
  expect(a, tkIdent);
  return n;
}

bool isMeshName(const Analyser& a) { return a.symbol == tkIdent && a.curIden->type == Iden::maillage; }

// The mesh a statement works on when it names none.
Iden* currentMesh(const Analyser& a, const char* statement) {
  if (!a.curMesh) throw ErrorCompile(Chaine(" ") + Chaine(statement) + Chaine(": there is no mesh to work on"));
  return a.curMesh;
}

// An optional mesh name followed by a comma, else the current mesh. A written mesh that already has
// a grid is traced.
Iden* optionalMesh(Analyser& a, const char* statement) {
  if (!isMeshName(a)) return currentMesh(a, statement);
  Iden* m = expectName(a);
  expect(a, tkComma);
  if (const Grid* g = meshGrid(m); g && verbosity >= 0)
    std::printf(" - %d  %s\n", g->identity(), g->Th ? g->Th->identity.c_str() : "");
  return m;
}

}  // namespace

const Instr* compileBorder(Analyser& a) {
  nextSymbol(a);
  Iden* n = expectName(a);
  if (n->type != Iden::inconnu) failWithHint(Chaine(" New name expected"), definedBefore(*n));
  n->makeNumber(1);
  // The name is a border from here on but has no object until its body is compiled;
  // compileBorderCall takes that null as a call of the border in its own definition.
  n->type = Iden::bord;
  expect(a, tkLParen);
  Iden* t = expectName(a);
  expect(a, tkAssign);
  if (t->type == Iden::inconnu) t->makeNumber(1);
  if (t->type != Iden::reel) fail(" Variable name expected ");
  const Expr* start = compileExpr(a);
  expect(a, tkComma);
  const Expr* end = compileExpr(a);
  expect(a, tkRParen);
  a.label->value[0] = double(a.nextBorder);
  const Instr* body = compileStatement(a);
  // BorderDef is given the addresses of x, y, label and the parameter, the same numbers the body
  // works on, so their storage must not be replaced while the border is in use.
  n->object = a.make<BorderDef>(a.x->value.get(), a.y->value.get(), a.label->value.get(), t->value.get(), start, end,
                                body, a.nextBorder);
  ++a.nextBorder;
  return emptyInstruction();
}

Expr* compileBorderCall(Analyser& a, Iden* border) {
  const BorderDef* def = static_cast<const BorderDef*>(border->object);
  if (!def) fail(" A border cannot be called in its own definition");
  expect(a, tkLParen);
  Frontiere& own = ownFrontiere(a);
  a.frontiere = &own;
  const Expr* count = compileExpr(a);
  expect(a, tkRParen);
  return a.make<EB>(def, count, &a);
}

const Instr* compileMesh(Analyser& a) {
  nextSymbol(a);
  Iden* n = a.curIden;
  nextSymbol(a);
  if (a.curIden->type != Iden::inconnu && a.curIden->type != Iden::maillage)
    fail(" New name or mesh name expected ");
  if (n->type == Iden::inconnu) {
    n->makeNumber(1);
    n->type = Iden::maillage;
  }
  // Stays null for a plain "mesh th;", which names a mesh without computing one.
  const MeshExpr* e = nullptr;
  if (a.symbol == tkSemicolon) {
    nextSymbol(a);
  } else if (a.symbol == tkAssign) {
    nextSymbol(a);
    e = compileMeshExpr(a);
  } else {
    fail(" = or ; expected ");
  }
  // Set only after the expression is compiled: in mesh b = movemesh(x, y) the mesh that moves is
  // the one that was current before, not b.
  a.curMesh = n;
  return a.make<MeshCode>(e, n, &a);
}

MeshExpr* compileMeshExpr(Analyser& a) {
  const int k = a.symbol;
  // Kept for the form th(...), where a mesh name stands in the place of a keyword; nextSymbol
  // moves past it.
  Iden* n = k == tkIdent ? a.curIden : nullptr;
  nextSymbol(a);
  expect(a, tkLParen);
  // Leaves before the optional picture name is read, since the first argument of readmesh is
  // itself a file name.
  if (k == tkReadmesh) return compileReadmesh(a);
  const TextPart* picture = compileFileName(a, nullptr);
  if (picture) expect(a, tkComma);
  if (k == tkBuildmesh) {
    const Expr* borders = compileExpr(a);
    expect(a, tkRParen);
    return a.make<Ebuildmesh>(picture, &a, borders);
  }
  if (n && n->type == Iden::maillage) {
    const Expr* keep = compileExpr(a);
    const Expr* region = nullptr;
    if (a.symbol == tkComma) {
      nextSymbol(a);
      region = compileExpr(a);
    }
    expect(a, tkRParen);
    return a.make<Etruncmesh>(picture, keep, region, n, &a);
  }
  if (k == tkMovemesh) {
    Iden* m = optionalMesh(a, "movemesh");
    const Expr* fx = compileExpr(a);
    expect(a, tkComma);
    const Expr* fy = compileExpr(a);
    expect(a, tkRParen);
    return a.make<Emovemesh>(picture, fx, fy, m, &a);
  }
  if (k == tkAdaptmesh) return compileAdaptmesh(a, picture, optionalMesh(a, "adaptmesh"));
  fail("movemesh, adaptmesh or buildmesh keywork expected");
}
