/*
 * Compiles the parts of the language that deal with arrays on a mesh: declaring and assigning
 * them, reading their values and derivatives, and the operators int, Id and on over borders and
 * labels. Each entry point reads tokens from the shared Analyser, starting at its current symbol,
 * and returns a node made in the analyser's pool. Declarations and assignments end in one shared
 * helper, while the operators share one reader for their reference list. Reading an array also
 * raises the analyser's arrayDegree, from which int takes its default quadrature rule.
 */
#include "lang/compile_array.h"

#include <algorithm>
#include <utility>

#include "fem/Element.h"
#include "runtime/CTab.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/compile_expr.h"
#include "lang/iden.h"
#include "lang/lexer.h"
#include "lang/lookahead.h"
#include "lang/token.h"
#include "runtime/iarray.h"
#include "runtime/integrals.h"
#include "runtime/reflist.h"
#include "runtime/labeloperators.h"

namespace {
[[noreturn]] void fail(const Chaine& message) { throw ErrorCompile(message); }

// Expression nodes made here pass through this height check; instructions and list items go
// straight to make.
template <class T, class... Args>
Expr* node(Analyser& a, Args&&... args) {
  Expr* e = a.make<T>(std::forward<Args>(args)...);
  if (e->height() > kMaxExprHeight) fail(Chaine(" Expression too deeply nested"));
  return e;
}

// source is null for a plain assignment and names the mesh when the statement began with one.
const Instr* assignment(Analyser& a, Iden* source, Iden* array) {
  const Expr* value = compileExpr(a);
  return a.make<Iarray>(source, array, value, &a);
}

bool isBorder(const Analyser& a) { return a.symbol == tkIdent && a.curIden->type == Iden::bord; }

// degree = N in the list of int: the word followed by '=', which no label or border can be.
bool isDegreeArgument(Analyser& a) {
  if (a.symbol != tkIdent || a.curIden->name != "degree") return false;
  Lookahead ahead(a);
  try {
    ahead.next();
  } catch (const ErrorCompile&) {
    return false;  // the lexical error comes in its turn
  }
  // The result is computed while ahead still exists, so symbol here is the token after the word.
  return a.symbol == tkAssign;
}

// The list in parentheses after int, Id or on, chained last-first down to the mesh item. For int
// (degree not null) the list may hold degree = N once, anywhere: the rule's degree.
const RefItem* referenceList(Analyser& a, const char* word, const Expr** degree) {
  expect(a, tkLParen);
  Iden* mesh = a.curMesh;
  const auto named = [&a, degree] { return degree && isDegreeArgument(a); };
  // A leading mesh name replaces the current mesh. For int it may stand alone, as in int(Th); Id
  // and on need a comma and a border after it.
  if (a.symbol == tkIdent && a.curIden->type == Iden::maillage && !named()) {
    mesh = a.curIden;
    nextSymbol(a);
    if (!degree || a.symbol == tkComma) {
      expect(a, tkComma);
      if (!isBorder(a) && !named()) fail(Chaine(" Border name expected "));
    }
  }
  if (!mesh) fail(Chaine(" ") + Chaine(word) + Chaine(": there is no mesh to work on"));
  const RefItem* head = a.make<RefItem>(mesh);
  if (a.symbol == tkRParen) {
    if (!degree) fail(Chaine("Ref or Border execpted"));
  } else {
    for (;;) {
      if (named()) {
        if (*degree) fail(Chaine(" int: the degree of the quadrature is given twice"));
        // Two steps pass the word degree and its '='.
        nextSymbol(a);
        nextSymbol(a);
        *degree = compileExpr(a);
      } else if (isBorder(a)) {
        // The border's definition is attached once its body is compiled.
        if (!a.curIden->object) fail(Chaine(" A border cannot be named in its own definition"));
        // Each item points to the one before it: for borders a, b the chain is b, a, mesh.
        head = a.make<RefItem>(a.curIden, nullptr, head);
        nextSymbol(a);
      } else {
        head = a.make<RefItem>(nullptr, compileExpr(a), head);
      }
      if (a.symbol != tkComma) break;
      nextSymbol(a);
    }
  }
  expect(a, tkRParen);
  return head;
}

// An expression in parentheses.
const Expr* parenthesised(Analyser& a) {
  expect(a, tkLParen);
  const Expr* e = compileExpr(a);
  expect(a, tkRParen);
  return e;
}
}  // namespace

const Instr* arrayDeclaration(Analyser& a) {
  const Element& element = a.symbol == tkFemp0        ? Element::p0()
                            : a.symbol == tkElementWord ? *Element::named(a.curIden->name)
                                                        : Element::p1();
  const int kind = element.continuous() ? Iden::ftableau : Iden::ftableauP0;
  nextSymbol(a);
  Iden* mesh = a.curMesh;
  if (a.symbol == tkLParen) {
    nextSymbol(a);
    // curIden is the last word read, so it is taken before expect moves on to the next token.
    mesh = a.curIden;
    expect(a, tkIdent);
    expect(a, tkRParen);
  }
  if (!mesh || mesh->type != Iden::maillage) fail(Chaine(" Mesh does not exists; can't create array "));
  Iden* array = a.curIden;
  // The type is compared first, so object is cast to CTab only for a name that already is an array
  // of this kind.
  if (array->type != Iden::inconnu &&
      (array->type != kind || static_cast<CTab*>(array->object)->element != &element))
    fail(Chaine(" Only arrays can be redefined as same arrays  "));
  expect(a, tkIdent);
  expect(a, tkAssign);
  if (array->type == Iden::inconnu) {
    // The name becomes an array before the right-hand side is compiled, so that expression already
    // sees it as one.
    array->type = kind;
    array->object = a.make<CTab>(mesh, &a, element);
  } else {
    // The CTab is kept and only its mesh changes, because nodes compiled earlier hold a pointer to
    // it.
    static_cast<CTab*>(array->object)->mesh = mesh;
  }
  return assignment(a, nullptr, array);
}

const Instr* arrayAssignment(Analyser& a, Iden* array) {
  if (a.symbol == tkColon) nextSymbol(a);
  expect(a, tkAssign);
  return assignment(a, nullptr, array);
}

const Instr* meshP0Assignment(Analyser& a, Iden* mesh) {
  Iden* array = a.curIden;
  expect(a, tkIdent);
  if (array->type != Iden::ftableauP0) fail(Chaine(" expected variable name of type femp0"));
  if (a.symbol == tkColon) nextSymbol(a);
  expect(a, tkAssign);
  return assignment(a, mesh, array);
}

Expr* arrayValue(Analyser& a, Iden* array) {
  const CTab* f = static_cast<CTab*>(array->object);
  a.arrayDegree = std::max(a.arrayDegree, f->element->degree);
  // f and f() both read the array at the current x and y; f(a, b) reads it at the given point.
  if (a.symbol == tkLParen) {
    nextSymbol(a);
    if (a.symbol != tkRParen) {
      const Expr* first = compileExpr(a);
      expect(a, tkComma);
      const Expr* second = compileExpr(a);
      expect(a, tkRParen);
      return node<EF2>(a, f, array->name.c_str(), first, second);
    }
    nextSymbol(a);
  }
  return node<EF2>(a, f, array->name.c_str(), node<EV>(a, a.x), node<EV>(a, a.y));
}

Expr* referenceOperator(Analyser& a) {
  // Saved first, since nextSymbol overwrites symbol.
  const int op = a.symbol;
  const char* word = op == tkInt ? "int" : op == tkId ? "Id" : "on";
  nextSymbol(a);
  const Expr* degree = nullptr;
  const RefItem* refs = referenceList(a, word, op == tkInt ? &degree : nullptr);
  if (op == tkInt) {
    // The default rule follows the degree of the arrays the integrand reads.
    int arrays = 0;
    const Expr* integrand = withArrayDegree(a, arrays, [&] { return parenthesised(a); });
    // degree stays null unless the list gave one; arrays carries the highest degree met in the
    // integrand.
    return node<Eintegral>(a, integrand, refs, degree, &a, arrays);
  }
  if (op == tkId) return node<EHeavyside>(a, refs, &a);
  // What follows the list of on is (coefficient)(left = right).
  const Expr* coefficient = parenthesised(a);
  expect(a, tkLParen);
  const Expr* left = compileExpr(a);
  expect(a, tkAssign);
  const Expr* right = compileExpr(a);
  expect(a, tkRParen);
  return node<Epenalty>(a, left, right, coefficient, refs, &a);
}

Expr* arrayDerivative(Analyser& a) {
  const int op = a.symbol;
  nextSymbol(a);
  expect(a, tkLParen);
  Iden* array = a.curIden;
  expect(a, tkIdent);
  expect(a, tkRParen);
  // The type is tested before the cast, as any identifier can stand here.
  if (array->type == Iden::ftableau)
    a.arrayDegree = std::max(a.arrayDegree, static_cast<CTab*>(array->object)->element->degree);
  return node<Eop>(a, array, op, &a);
}
