/*
 * Compiles the statements that pose and solve equations (solve, pde, on, varsolve), together with
 * assemble and convect. solve lists its unknowns in a SolveList and publishes it in a.solveList
 * before its body is compiled; pde then selects one unknown as the current equation, and on
 * attaches a condition to that equation, so they must come in this order. pde and on share terms,
 * which turns the written equation into a TermTable of codes and coefficients. Names used as
 * unknowns become arrays as they are read.
 */
#include "lang/compile_solve.h"

#include <string>

#include "runtime/AssembleStatement.h"
#include "runtime/CTab.h"
#include "runtime/CoefficientSampling.h"
#include "runtime/KeptMatrix.h"
#include "runtime/SolveList.h"
#include "runtime/SolveStatement.h"
#include "runtime/TermTable.h"
#include "runtime/VarSolve.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/compile_expr.h"
#include "lang/compile_stmt.h"
#include "lang/hint.h"
#include "lang/iden.h"
#include "lang/lexer.h"
#include "lang/lookahead.h"
#include "lang/token.h"
#include "runtime/convect.h"
#include "runtime/reflist.h"

namespace {
[[noreturn]] void fail(const char* message) { throw ErrorCompile(Chaine(message)); }

// varsolveStatement needs a makeVarsolve case for each count up to this one.
constexpr int kMaxPairs = 3;

Iden* expectName(Analyser& a) {
  Iden* n = a.curIden;
  expect(a, tkIdent);
  return n;
}

bool atMeshName(const Analyser& a) { return a.symbol == tkIdent && a.curIden->type == Iden::maillage; }

Iden* requireMesh(Iden* mesh, const char* word) {
  if (!mesh) throw ErrorCompile(Chaine(" ") + Chaine(word) + Chaine(": there is no mesh to work on"));
  return mesh;
}

// A new name becomes a P1 array on the current mesh; an existing P1 array keeps its table.
CTab* arrayFunction(Analyser& a, Iden* n, const char* message) {
  if (n->type == Iden::inconnu) {
    n->makeNumber(1);
    n->type = Iden::ftableau;
    n->object = a.make<CTab>(requireMesh(a.curMesh, "array"), &a);
  }
  if (n->type != Iden::ftableau) fail(message);
  // The cast relies on the type test above: a name of type ftableau holds a CTab, and a P0 array
  // has been refused.
  return static_cast<CTab*>(n->object);
}

CTab* unknownFunction(Analyser& a) {
  return arrayFunction(a, expectName(a), " Function must be an array-function ");
}

CTab* spaceFunction(Analyser& a) {
  return arrayFunction(a, expectName(a), " Function of space variables expected ");
}

// A matrix name holds its kept matrix from the moment it becomes one.
void makeMatrixName(Analyser& a, Iden* n) {
  n->type = Iden::matrice;
  // An object already there is kept, so several statements that use the same matrix name share one
  // KeptMatrix.
  if (!n->object) n->object = a.make<KeptMatrix>();
}

bool endOfTerms(Analyser& a) {
  if (a.symbol != tkSemicolon && a.symbol != tkRBrace) return false;
  // The semicolon belongs to the terms and is consumed; a closing brace is left for the block it
  // ends.
  if (a.symbol == tkSemicolon) nextSymbol(a);
  return true;
}

int operatorOf(int token) {
  // The result is also the column of the operator in a TermTable row, and terms compares it with
  // self and with the row width. An identifier gives self whatever it names, so the caller must
  // still look it up in the list.
  switch (token) {
    case tkIdent: return TermTable::self;
    case tkDx: return TermTable::dx;
    case tkDy: return TermTable::dy;
    case tkDnu: return TermTable::dnu;
    case tkLaplace: return TermTable::laplace;
    case tkDxx: return TermTable::dxx;
    case tkDxy: return TermTable::dxy;
    case tkDyx: return TermTable::dyx;
    case tkDyy: return TermTable::dyy;
    default: return -1;
  }
}

// The operator applied to an unknown that starts at the current token, as written without blanks
// ("laplace(u)", "u"), read ahead; empty when there is none.
std::string operatorAhead(Analyser& a, const SolveList& list) {
  Lookahead ahead(a);
  const int op = operatorOf(a.symbol);
  if (op == TermTable::self) return list.find(a.curIden) >= 0 ? a.curIden->name : "";
  if (op < 0) return "";
  const std::string word = a.curIden->name;  // the keyword as written
  ahead.next();
  if (a.symbol != tkLParen) return "";
  ahead.next();
  if (a.symbol != tkIdent || list.find(a.curIden) < 0) return "";
  const std::string unknown = a.curIden->name;
  ahead.next();
  return a.symbol == tkRParen ? word + "(" + unknown + ")" : "";
}

// A term written coefficient first (2*laplace(u), a*b*u), starting at the current token: the hint
// that writes it as the parser reads it, laplace(u)*2; empty for a term of another form.
std::string coefficientFirst(Analyser& a, const SolveList& list) {
  Lookahead ahead(a);
  // from and to bracket the text before the star being tried. For 2*laplace(u), from is at 2 and
  // to at the star when laplace(u) is recognised, which gives the hint laplace(u)*2. Stars inside
  // parentheses are passed over, and a token that ends the term at depth 0 gives up.
  const std::size_t from = a.tokenStart;
  std::size_t to = from;
  int depth = 0;
  try {
    for (;;) {
      if (depth == 0 && a.symbol == tkStar) {
        if (to == from) return "";
        ahead.next();
        const bool unknown = a.symbol == tkIdent;
        const std::string op = operatorAhead(a, list);
        if (!op.empty())
          return std::string("write the coefficient after the ") + (unknown ? "unknown: " : "operator: ") + op +
                 "*" + ahead.text(from, to);
        // The token after the star is already current, so the loop goes on with it. In
        // 2*a*laplace(u) the first star finds only a; at the second, to has moved on and the
        // coefficient is 2*a.
        continue;  // a product inside the coefficient: 2*a*laplace(u)
      }
      if (a.symbol == tkLParen) {
        ++depth;
      } else if (a.symbol == tkRParen) {
        if (--depth < 0) return "";
      } else if (a.symbol == tkEnd || (depth == 0 && (a.symbol == tkSemicolon || a.symbol == tkRBrace ||
                                                      a.symbol == tkAssign || a.symbol == tkPlus ||
                                                      a.symbol == tkMinus || a.symbol == tkComma))) {
        return "";
      }
      ahead.next();
      to = a.tokenStart;
    }
  } catch (const ErrorCompile&) {
    return "";  // the text ahead does not even read as tokens
  }
}

// [+|-] op(u) [* or / coefficient] ... [= right-hand side], up to ; or }.
const TermTable* terms(Analyser& a, const SolveList& list, int width) {
  // One row per unknown and one column per operator: the term for unknown j and operator op sits
  // at j * width + op, and the right-hand side has an index of its own. pde and on differ only in
  // the width they pass, so the width also tells the two apart below.
  TermTable* t = a.make<TermTable>(list.count, width);
  for (;;) {
    if (a.symbol == tkAssign) {
      nextSymbol(a);
      t->coefficient[TermTable::rhs] = compileExpr(a);
      t->code[TermTable::rhs] = 4;
      if (endOfTerms(a)) return t;
      continue;
    }
    int sign = 0;
    if (a.symbol == tkPlus || a.symbol == tkMinus) {
      sign = a.symbol == tkMinus;
      nextSymbol(a);
    }
    const int op = operatorOf(a.symbol);
    const std::size_t operatorAt = a.tokenStart;
    if (op < 0) failWithHint(Chaine(" Operator expected"), coefficientFirst(a, list));
    // The rows of a boundary condition have room for u, dx, dy and dnu only.
    if (op >= width) fail(" Only u, dx(u), dy(u) and dnu(u) are allowed in 'on' ");
    // A bare unknown has no parentheses: the current token is then already its name.
    if (op > TermTable::self) {
      nextSymbol(a);
      expect(a, tkLParen);
    }
    const int j = a.symbol == tkIdent ? list.find(a.curIden) : -1;
    // A condition of pde(w) imposes the flux of w: dnu(z) there would be dropped, and the rest taken
    // for a Dirichlet condition on w. Other unknowns enter only through their values.
    if (width == TermTable::kOnWidth && op == TermTable::dnu && j >= 0 && j != list.equation) {
      const std::string& w = list.names[list.equation]->name;
      throw ErrorCompile(Chaine((" dnu(" + a.curIden->name + ") in a condition of pde(" + w + "): only dnu(" + w +
                                 ") can be imposed there")
                                    .c_str()),
                         operatorAt);
    }
    // Only a bare name can be the start of a coefficient, as a is in a*u; in dx(z) the operator
    // was read correctly and it is z that is not an unknown.
    if (j < 0)
      failWithHint(Chaine(" operator on a VAR which is not in LIST of solve(LIST) "),
                   op == TermTable::self ? coefficientFirst(a, list) : std::string());
    expect(a, tkIdent);
    if (op > TermTable::self) expect(a, tkRParen);
    const int at = j * width + op;
    if (a.symbol == tkStar || a.symbol == tkSlash) {
      // The code is the sign, 1 for minus, plus 2 for a division or 4 for a product: dx(u)*k
      // stores 4 and -dx(u)/k stores 3. Without a coefficient the sign stands alone, so -u stores
      // 1.
      t->code[at] = sign + (a.symbol == tkSlash ? 2 : 4);
      nextSymbol(a);
      // A term and not a full expression, because + or - starts the next operator: in dx(u)*2*a +
      // dy(u) the coefficient is 2*a.
      t->coefficient[at] = compileTerm(a);
    } else {
      t->code[at] = sign;
      t->coefficient[at] = nullptr;
    }
    if (endOfTerms(a)) return t;
  }
}

template <int N>
const Instr* makeSolve(Analyser& a, Iden* mesh, Iden* with, const Expr* value, SolveList* list, const Instr* body) {
  return a.make<Isolve<N>>(a, mesh, with, value, list, body);
}

template <int N>
const Instr* makeVarsolve(Analyser& a, Iden* name, Iden* mesh, CTab* const* u, CTab* const* v, const Expr* flag,
                          const Instr* body) {
  CTab* uu[N];
  CTab* vv[N];
  for (int k = 0; k < N; ++k) {
    uu[k] = u[k];
    vv[k] = v[k];
  }
  return a.make<Ivarsolve<N>>(a, name, mesh, uu, vv, flag, body);
}

// An optional mesh name followed by a comma; otherwise the current mesh.
Iden* leadingMesh(Analyser& a, const char* word) {
  Iden* mesh = a.curMesh;
  if (atMeshName(a)) {
    mesh = a.curIden;
    nextSymbol(a);
    expect(a, tkComma);
  }
  return requireMesh(mesh, word);
}

Iden* arrayName(Analyser& a) {
  Iden* n = a.curIden;
  // Unlike spaceFunction, this does not turn a new name into an array; the array must exist
  // already.
  if (a.symbol != tkIdent || n->type != Iden::ftableau) fail(" Array function expected ");
  nextSymbol(a);
  return n;
}
}  // namespace

const Instr* solveStatement(Analyser& a) {
  nextSymbol(a);
  expect(a, tkLParen);
  // A mesh named in solve is current only for the statement and its body; the former one comes
  // back at the end.
  Iden* const saved = a.curMesh;
  if (atMeshName(a)) {
    a.curMesh = a.curIden;
    nextSymbol(a);
  }
  Iden* mesh = requireMesh(a.curMesh, "solve");
  SolveList* list = a.make<SolveList>();
  list->grid = static_cast<Grid*>(mesh->object);
  // No equation is selected yet, and onStatement refuses to work until a pde has selected one.
  list->equation = -1;
  a.solveList = list;
  do {
    // This also takes the comma after a mesh name: in solve(th, u, v) the loop starts at the comma
    // following th, while in solve(u) it starts directly at u.
    if (a.symbol == tkComma) nextSymbol(a);
    if (list->count == SolveList::kMaxUnknowns) fail(" Sorry no more than 5 PDEs");
    list->names[list->count] = a.curIden;
    list->tables[list->count] = unknownFunction(a);
    ++list->count;
  } while (a.symbol != tkRParen);
  expect(a, tkRParen);
  Iden* with = nullptr;
  const Expr* value = nullptr;
  if (a.symbol == tkWith) {
    nextSymbol(a);
    with = a.curIden;
    expect(a, tkIdent);
    if (with->type != Iden::inconnu && with->type != Iden::matrice) fail(" New or matrix identifier expected ");
    makeMatrixName(a, with);
    expect(a, tkLParen);
    value = compileExpr(a);
    expect(a, tkRParen);
  }
  const Instr* body = compileStatement(a);
  const Instr* s = nullptr;
  // The number of unknowns is a template argument, hence one case per size. The loop above reads
  // at least one unknown and stops at five, so default means five.
  switch (list->count) {
    case 1: s = makeSolve<1>(a, mesh, with, value, list, body); break;
    case 2: s = makeSolve<2>(a, mesh, with, value, list, body); break;
    case 3: s = makeSolve<3>(a, mesh, with, value, list, body); break;
    case 4: s = makeSolve<4>(a, mesh, with, value, list, body); break;
    default: s = makeSolve<5>(a, mesh, with, value, list, body); break;
  }
  a.curMesh = saved;
  return s;
}

const Instr* pdeStatement(Analyser& a) {
  SolveList* list = a.solveList;
  if (!list || list->count == 0) fail(" 'pde' should be called with a 'solve' block");
  nextSymbol(a);
  expect(a, tkLParen);
  const int q = a.symbol == tkIdent ? list->find(a.curIden) : -1;
  expect(a, tkIdent);
  if (q < 0) fail(" VAR is not part of LIST in 'solve(LIST) pde(VAR)' ");
  // Stays selected while the statements after the terms are compiled, which is how an on finds its
  // equation, until another pde changes it.
  list->equation = q;
  expect(a, tkRParen);
  // terms has consumed a closing semicolon, so the current token is now a closing brace or the
  // start of the statement that becomes the body of this pde.
  const TermTable* t = terms(a, *list, TermTable::kPdeWidth);
  // Last in its block, a pde has no condition of its own: the natural one, dnu(u) = 0.
  const Instr* body = a.symbol == tkRBrace ? emptyInstruction() : compileStatement(a);
  return a.make<Ipde>(list, q, t, body, a);
}

const Instr* onStatement(Analyser& a) {
  SolveList* list = a.solveList;
  if (!list || list->count == 0 || list->equation < 0 || list->equation >= list->count)
    fail(" 'on' should be called with a 'pde' block");
  nextSymbol(a);
  expect(a, tkLParen);
  // The chain starts from an item without a label and grows at the front: on(1, 2) gives 2, then
  // 1, then this item.
  const RefItem* labels = a.make<RefItem>(nullptr);
  while (a.symbol != tkRParen) {
    if (a.symbol == tkIdent && a.curIden->type == Iden::bord) {
      if (!a.curIden->object) fail(" A border cannot be named in its own definition");
      labels = a.make<RefItem>(a.curIden, nullptr, labels);
      expect(a, tkIdent);
    } else {
      labels = a.make<RefItem>(nullptr, compileExpr(a), labels);
    }
    if (a.symbol != tkComma) break;
    nextSymbol(a);
  }
  expect(a, tkRParen);
  const TermTable* t = terms(a, *list, TermTable::kOnWidth);
  // The equation index is passed on now because the next pde overwrites list->equation.
  return a.make<Isur>(list, list->equation, labels, t, a);
}

const Instr* assembleStatement(Analyser& a) {
  nextSymbol(a);
  expect(a, tkLParen);
  Iden* mesh = leadingMesh(a, "assemble");
  // A new hat or result name becomes an array here, before the expression after = is compiled, so
  // the expression can already read both.
  CTab* hat = spaceFunction(a);
  expect(a, tkRParen);
  CTab* result = spaceFunction(a);
  expect(a, tkAssign);
  return a.make<Iassemble>(hat, result, mesh, compileExpr(a), a);
}

const Instr* varsolveStatement(Analyser& a) {
  nextSymbol(a);
  Iden* mesh = nullptr;
  const Expr* flag = nullptr;
  if (a.symbol == tkLParen) {
    nextSymbol(a);
    if (atMeshName(a)) {
      mesh = a.curIden;
      nextSymbol(a);
      if (a.symbol != tkRParen) expect(a, tkComma);
    }
    if (a.symbol != tkRParen) flag = compileExpr(a);
    expect(a, tkRParen);
  }
  // A mesh named here remains current for the statements that follow, whereas solveStatement puts
  // the former one back. Without a name, mesh stays null and Ivarsolve receives that null.
  if (mesh) a.curMesh = mesh;
  requireMesh(a.curMesh, "varsolve");
  Iden* name = a.curIden;
  expect(a, tkIdent);
  if (name->type == Iden::inconnu)
    name->makeNumber(1);
  else if (name->type != Iden::matrice)
    fail(" This name has been used before in a different context ");
  makeMatrixName(a, name);
  // The body writes the form into the name's number.
  name->numberStorage();
  expect(a, tkLParen);
  CTab* u[kMaxPairs];
  CTab* v[kMaxPairs];
  int pairs = 0;
  do {
    if (a.symbol == tkComma) nextSymbol(a);
    if (pairs == kMaxPairs) fail(" Sorry no more than 3 pairs of functions in 'varsolve'");
    u[pairs] = unknownFunction(a);
    // Functions come in pairs, so an odd number of names fails here: varsolve(u, v, w) stops after
    // w for want of a comma.
    expect(a, tkComma);
    v[pairs] = unknownFunction(a);
    ++pairs;
  } while (a.symbol != tkRParen);
  expect(a, tkRParen);
  expect(a, tkWith);
  const Instr* body = compileStatement(a);
  switch (pairs) {
    case 1: return makeVarsolve<1>(a, name, mesh, u, v, flag, body);
    case 2: return makeVarsolve<2>(a, name, mesh, u, v, flag, body);
    default: return makeVarsolve<3>(a, name, mesh, u, v, flag, body);
  }
}

const Instr* convectStatement(Analyser& a) {
  nextSymbol(a);
  expect(a, tkLParen);
  Iden* mesh = leadingMesh(a, "convect");
  const Expr* u = compileExpr(a);
  expect(a, tkComma);
  const Expr* v = compileExpr(a);
  expect(a, tkComma);
  const Expr* dt = compileExpr(a);
  expect(a, tkComma);
  CTab* first = spaceFunction(a);
  expect(a, tkComma);
  const Expr* f = compileExpr(a);
  CTab* second = nullptr;
  // second and g are either both set or both null: a second array needs its own expression.
  const Expr* g = nullptr;
  if (a.symbol == tkComma) {
    nextSymbol(a);
    second = spaceFunction(a);
    expect(a, tkComma);
    g = compileExpr(a);
  }
  expect(a, tkRParen);
  return a.make<Iconvec>(a, first, second, mesh, u, v, dt, f, g);
}

Expr* convectExpression(Analyser& a) {
  nextSymbol(a);
  expect(a, tkLParen);
  Iden* mesh = leadingMesh(a, "convect");
  Iden* u = arrayName(a);
  expect(a, tkComma);
  Iden* v = arrayName(a);
  expect(a, tkComma);
  const Expr* dt = compileExpr(a);
  expect(a, tkComma);
  Iden* f = arrayName(a);
  expect(a, tkRParen);
  Expr* e = a.make<Econvec2>(a, mesh, u, v, f, dt);
  // The node is made without the helper of compile_expr.cpp that limits the height, so the same
  // limit is applied here; dt can be a deep expression.
  if (e->height() > kMaxExprHeight) fail(" Expression too deeply nested");
  return e;
}
