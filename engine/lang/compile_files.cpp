/*
 * Compiles the statements that load and store meshes and arrays in files. The parsers check names
 * and punctuation, then gather the file, mesh and values into an instruction or, for readmesh, a
 * mesh expression. Where a mesh name may be left out, a.curMesh takes its place, and having none
 * is an error.
 */
#include "lang/compile_files.h"

#include "runtime/CTab.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/compile_expr.h"
#include "lang/compile_stmt.h"
#include "lang/lexer.h"
#include "lang/token.h"
#include "runtime/functionfiles.h"
#include "runtime/meshfiles.h"

namespace {

[[noreturn]] void fail(const char* message) { throw ErrorCompile(Chaine(message)); }

bool isMeshName(const Analyser& a) { return a.symbol == tkIdent && a.curIden->type == Iden::maillage; }

// From save( or read( to the comma after the optional mesh name: the file and the mesh.
Iden* fileAndMesh(Analyser& a, const TextPart*& file, const char* statement) {
  nextSymbol(a);
  expect(a, tkLParen);
  file = compileFileName(a, "Missing file name");
  // This comma is needed even when no mesh is named; a mesh name brings a second one of its own.
  expect(a, tkComma);
  Iden* mesh = a.curMesh;
  if (isMeshName(a)) {
    mesh = a.curIden;
    nextSymbol(a);
    expect(a, tkComma);
  }
  if (!mesh) throw ErrorCompile(Chaine(" ") + Chaine(statement) + Chaine(": there is no mesh to work on"));
  return mesh;
}

}  // namespace

MeshExpr* compileReadmesh(Analyser& a) {
  const TextPart* file = compileFileName(a, "file name expected");
  const Expr* renumber = nullptr;
  if (a.symbol == tkComma) {
    nextSymbol(a);
    renumber = compileExpr(a);
  }
  expect(a, tkRParen);
  return a.make<Ireadmesh>(file, &a, renumber);
}

const Instr* savemeshStatement(Analyser& a) {
  nextSymbol(a);
  expect(a, tkLParen);
  const TextPart* file = compileFileName(a, "Missing mesh file name");
  Iden* mesh = a.curMesh;
  if (a.symbol == tkComma) {
    nextSymbol(a);
    mesh = a.curIden;
    if (!isMeshName(a)) fail(" Mesh name expected ");
    expect(a, tkIdent);
  } else if (!mesh) {
    fail("Mesh does not exist");
  }
  expect(a, tkRParen);
  return a.make<Isavemesh>(file, mesh, &a);
}

const Instr* saveStatement(Analyser& a) {
  const TextPart* file = nullptr;
  Iden* mesh = fileAndMesh(a, file, "save");
  std::vector<SavedValue> values;
  for (;;) {
    // Asked before compileExpr moves past the name: in save(file, u, v + 1) it gives u for the
    // first value and null for the second.
    const Iden* array = arrayAlone(a, true);
    int degree = 0;
    const Expr* value = compileExpr(a, degree);
    values.push_back({value, array, degree});
    if (a.symbol != tkComma) break;
    nextSymbol(a);
  }
  expect(a, tkRParen);
  return a.make<Isave>(&a, std::move(values), file, mesh);
}

const Instr* readStatement(Analyser& a) {
  const TextPart* file = nullptr;
  Iden* mesh = fileAndMesh(a, file, "read");
  Iden* name = a.curIden;
  if (a.symbol != tkIdent || (name->type != Iden::inconnu && name->type != Iden::ftableau))
    fail(" Can't redefine that function");
  // A new name becomes an array during compilation, so the statements after this one can already
  // use it.
  if (name->type == Iden::inconnu) {
    name->type = Iden::ftableau;
    name->object = a.make<CTab>(mesh, &a);
  }
  CTab* table = static_cast<CTab*>(name->object);
  // An existing array keeps its table but is tied to this statement's mesh, the same one Iread
  // gets.
  table->mesh = mesh;
  nextSymbol(a);
  expect(a, tkRParen);
  return a.make<Iread>(table, file, mesh);
}
