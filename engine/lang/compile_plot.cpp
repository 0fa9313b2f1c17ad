#include "lang/compile_plot.h"

#include <string>
#include <vector>

#include "runtime/plot.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/compile_expr.h"
#include "lang/compile_stmt.h"
#include "lang/lexer.h"
#include "lang/token.h"

namespace {

bool atMeshName(const Analyser& a) { return a.symbol == tkIdent && a.curIden->type == Iden::maillage; }

// The current mesh, for a plot that names none.
Iden* currentMesh(const Analyser& a) {
  if (!a.curMesh) throw ErrorCompile(Chaine(" Nothing to plot on: no mesh has been built"));
  return a.curMesh;
}

// After plot( : the picture's file name and its comma, when one is written.
const TextPart* pictureName(Analyser& a) {
  const TextPart* name = compileFileName(a, nullptr);
  if (name) expect(a, tkComma);
  return name;
}

// Mesh names and expressions separated by commas; the first expression without a mesh name before
// it goes on the current mesh.
std::vector<PlotItem> plotItems(Analyser& a) {
  std::vector<PlotItem> items;
  if (!atMeshName(a)) items.push_back({currentMesh(a), nullptr});
  for (;;) {
    if (atMeshName(a)) {
      items.push_back({a.curIden, nullptr});
      nextSymbol(a);
    } else {
      PlotItem e;
      e.expr = compileExpr(a, e.degree);
      items.push_back(e);
    }
    if (a.symbol != tkComma) return items;
    nextSymbol(a);
  }
}

}  // namespace

const Instr* plotStatement(Analyser& a) {
  const bool p0 = a.symbol == tkPlotp0;
  nextSymbol(a);
  expect(a, tkLParen);
  const TextPart* picture = pictureName(a);
  std::vector<PlotItem> items = plotItems(a);
  expect(a, tkRParen);
  if (p0) return a.make<IplotP0>(&a, std::move(items), picture);
  return a.make<Iplot>(&a, std::move(items), picture);
}

const Instr* plot3dStatement(Analyser& a) {
  nextSymbol(a);
  expect(a, tkLParen);
  const TextPart* picture = pictureName(a);
  Iden* mesh;
  if (atMeshName(a)) {
    mesh = a.curIden;
    nextSymbol(a);
    expect(a, tkComma);
  } else {
    mesh = currentMesh(a);
  }
  PlotItem value;
  value.expr = compileExpr(a, value.degree);
  expect(a, tkRParen);
  return a.make<Iplot3d>(&a, value, mesh, picture);
}

const Instr* hostPlot(Analyser& a, const std::string& text) {
  const Chaine quoted(("\"" + text + "\"").c_str());
  std::vector<PlotItem> items;
  try {
    nextSymbol(a);
    if (a.symbol != tkEnd) items = plotItems(a);
  } catch (const ErrorCompile& e) {
    throw ErrorCompile(e.ErrorMessage + Chaine(" in ") + quoted);
  }
  // Nothing may follow: no statement runs through a query.
  if (items.empty() || a.symbol != tkEnd) throw ErrorCompile(Chaine(" Not a mesh name and expressions: ") + quoted);
  return a.make<Iplot>(&a, std::move(items), nullptr);
}
