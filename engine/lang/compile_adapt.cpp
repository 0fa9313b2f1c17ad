/*
 * Parses what follows the optional mesh in adaptmesh, first the solutions by position and then the
 * options by name, and packs both into one Edaptmesh node.
 */
#include "lang/compile_adapt.h"

#include <algorithm>
#include <array>

#include "lang/analyser.h"
#include "lang/compile_expr.h"
#include "lang/lexer.h"
#include "lang/token.h"
#include "runtime/adaptmesh.h"

MeshExpr* compileAdaptmesh(Analyser& a, const TextPart* picture, Iden* mesh) {
  // Slots past nbsol stay null, and the whole array is copied below.
  std::array<Expr*, kMaxAdaptSolutions> solutions{};
  const int nbsol = GetExprs(a, solutions.data(), kMaxAdaptSolutions);
  expect(a, tkRParen);
  std::array<Expr*, kAdaptArgs> args;
  // FindArgs first sets every slot to null, so an option left out reaches the node as null.
  FindArgs(a, kAdaptArgs, kAdaptArgNames, args.data());
  Edaptmesh::Solutions sols;
  std::copy(solutions.begin(), solutions.end(), sols.begin());
  Edaptmesh::Args named;
  std::copy(args.begin(), args.end(), named.begin());
  return a.make<Edaptmesh>(picture, &a, named, sols, nbsol, mesh);
}
