/*
 * Compiles statements into a tree of Instr by recursive descent. compileStatement picks a rule
 * from a table indexed by the current token; the rule finds that token still unread and stops with
 * the first token after its statement as the current one. Rules for blocks, branches, loops and
 * definition bodies call compileStatement again. Definitions leave their result in the name's Iden
 * and return emptyInstruction, which Sequence drops. Several rules give a name its type before
 * compiling its body, so the order of those steps matters. Errors leave as ErrorCompile.
 */
#include "lang/compile_stmt.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/compile_array.h"
#include "lang/compile_plot.h"
#include "lang/compile_expr.h"
#include "lang/compile_files.h"
#include "lang/compile_solve.h"
#include "lang/compile_mesh.h"
#include "lang/hint.h"
#include "lang/lexer.h"
#include "lang/token.h"
#include "runtime/derivation.h"
#include "runtime/instr.h"
#include "runtime/iprint.h"
#include "runtime/textpart.h"
#include "runtime/userfunction.h"

namespace {
[[noreturn]] void fail(const char* message) { throw ErrorCompile(Chaine(message)); }

// Statements merged in order; empty statements are left out. Chained through the second slot of
// each sequence, so that executing a long list loops instead of recursing.
class Sequence {
public:
  explicit Sequence(Analyser& a) : a_(a) {}
  void add(const Instr* s) {
    if (s == emptyInstruction()) return;
    if (head_ == emptyInstruction()) {
      head_ = s;
    } else if (!last_) {
      head_ = last_ = a_.make<IS>(head_, s);
    } else {
      // For statements A, B, C: the first two gave IS(A, B); here IS(B, C) is made and chained
      // into the second slot, which leaves IS(A, IS(B, C)). head_ keeps pointing at the outermost
      // node.
      IS* n = a_.make<IS>(last_->second, s);
      last_->chain(n);
      last_ = n;
    }
  }
  // The empty instruction when nothing was added, and the bare statement, without a sequence
  // around it, when there was one.
  const Instr* result() const { return head_; }

private:
  Analyser& a_;
  const Instr* head_ = emptyInstruction();
  IS* last_ = nullptr;
};

// The name at the current token, consumed.
Iden* expectName(Analyser& a) {
  // Taken before expect, which reads the next token and may replace curIden. If the current token
  // is not a name, expect throws and this value is never returned.
  Iden* n = a.curIden;
  expect(a, tkIdent);
  return n;
}

// Leaves other kinds untouched, so callers test for reel right after. A name that is already a
// number keeps its storage and value.
void makeNumberIfNew(Iden* n) {
  if (n->type == Iden::inconnu) n->makeNumber(1);
}

// Parameters of a definition, from ( to ), chained last-first.
std::vector<Iden*> parameters(Analyser& a, Iden* owner) {
  // f(a, b) gives {b, a}, because each name is inserted at the front; () gives an empty list. At
  // the end of the text expectName throws, so the loop cannot run on.
  nextSymbol(a);
  std::vector<Iden*> params;
  while (a.symbol != tkRParen) {
    Iden* p = expectName(a);
    // A parameter written twice would receive two arguments in one number.
    if (p == owner || std::find(params.begin(), params.end(), p) != params.end()) fail(" Name conflict");
    makeNumberIfNew(p);
    if (p->type != Iden::reel) fail(" Variable name expected ");
    if (a.symbol != tkRParen) expect(a, tkComma);
    params.insert(params.begin(), p);
  }
  expect(a, tkRParen);
  return params;
}

// The function whose result an assignment sets: the one being defined, while its body is
// compiled. A definition inside a body (a formula in a subroutine) gives the outer one back.
class Defining {
public:
  Defining(Analyser& a, Iden* n) : a_(a), outer_(a.defining) { a.defining = n; }
  // Runs during stack unwinding too, so a compile error inside a body also restores the outer
  // function.
  ~Defining() { a_.defining = outer_; }
  Defining(const Defining&) = delete;
  Defining& operator=(const Defining&) = delete;

private:
  Analyser& a_;
  Iden* outer_;
};

// name(params) = expression, after the name; explicit with function, implicit for a new name.
const Instr* functionDefinition(Analyser& a, Iden* n) {
  Defining defining(a, n);
  if (n->type != Iden::inconnu) failWithHint(Chaine(" New name expected"), definedBefore(*n));
  n->makeNumber(1);
  std::vector<Iden*> params;
  if (a.symbol == tkLParen) params = parameters(a, n);
  expect(a, tkAssign);
  // The name still has type reel here and becomes fonctionN only afterwards. The body is an
  // assignment to the name's own number, which is where the result is left.
  const Instr* body = a.make<Ibecomes>(n, compileExpr(a));
  n->type = Iden::fonctionN;
  n->object = a.make<FunctionDef>(n, std::move(params), body);
  return emptyInstruction();
}

const Instr* block(Analyser& a) {
  nextSymbol(a);
  // The loop also stops at tkEnd because endOfInput consumes nothing: an unclosed block would
  // otherwise repeat for ever. expect then reports the missing brace.
  Sequence s(a);
  while (a.symbol != tkRBrace && a.symbol != tkEnd) s.add(compileStatement(a));
  expect(a, tkRBrace);
  return s.result();
}

// A semicolon is an empty statement of its own, not the end of the one before it.
const Instr* semicolon(Analyser& a) {
  nextSymbol(a);
  return emptyInstruction();
}

const Instr* endOfInput(Analyser&) { return emptyInstruction(); }

const Instr* exitStatement(Analyser& a) {
  nextSymbol(a);
  return a.make<Iexit>();
}

const Instr* ifStatement(Analyser& a) {
  nextSymbol(a);
  const Expr* condition = compileExpr(a);
  expect(a, tkThen);
  const Instr* then = compileStatement(a);
  const Instr* otherwise = nullptr;
  // Tested right after one statement, so an else belongs to the nearest if. In "if c then x = 1;
  // else y = 2" the current token here is the semicolon: the if ends without an else, and the else
  // then fails as the start of a statement. Written as { x = 1; } the branch takes its else.
  if (a.symbol == tkElse) {
    nextSymbol(a);
    otherwise = compileStatement(a);
  }
  return a.make<IIf>(condition, then, otherwise);
}

const Instr* forStatement(Analyser& a) {
  nextSymbol(a);
  Iden* v = expectName(a);
  makeNumberIfNew(v);
  // The loop keeps its counter in the variable's number storage.
  if (v->type != Iden::reel) fail(" Variable name expected ");
  expect(a, tkAssign);
  // Both bounds go into locals first: C++ leaves the evaluation order of arguments open, and each
  // compileExpr consumes tokens.
  const Expr* start = compileExpr(a);
  expect(a, tkTo);
  const Expr* end = compileExpr(a);
  expect(a, tkDo);
  return a.make<Ifor>(start, end, compileStatement(a), v);
}

const Instr* numberStatement(Analyser& a) {
  nextSymbol(a);
  // Saved before expectName moves on, so that the error points at the name and not at the token
  // after it. A name that is already a number is accepted and simply assigned.
  const std::size_t at = a.tokenStart;
  Iden* n = expectName(a);
  makeNumberIfNew(n);
  if (n->type != Iden::reel) throw ErrorCompile(Chaine(" Cannot redeclare this as a number "), at);
  expect(a, tkAssign);
  return a.make<Ibecomes>(n, compileExpr(a));
}

Iden* newName(Analyser& a) {
  nextSymbol(a);
  const std::size_t at = a.tokenStart;
  Iden* n = expectName(a);
  if (n->type != Iden::inconnu)
    failWithHint(Chaine(" New name expected "), definedBefore(*n), static_cast<long long>(at));
  return n;
}

const Instr* functionStatement(Analyser& a) { return functionDefinition(a, newName(a)); }

// Takes its final type before its body is compiled, so that the body can assign the result.
const Instr* subroutineStatement(Analyser& a) {
  Iden* n = newName(a);
  Defining defining(a, n);
  n->makeNumber(1);
  std::vector<Iden*> params;
  if (a.symbol == tkLParen) params = parameters(a, n);
  // An assignment to n in the body reaches nameStatement, which accepts this type because n is the
  // name in a.defining. The object is attached only once the body is complete.
  n->type = Iden::fonctionN;
  const Instr* body = compileStatement(a);
  n->object = a.make<FunctionDef>(n, std::move(params), body);
  return emptyInstruction();
}

// function2 n = derive(f, v): n gets f's body differentiated with respect to v, and keeps f's
// result and parameter names.
const Instr* deriveDefinition(Analyser& a, Iden* n) {
  expect(a, tkAssign);
  expect(a, tkDerive);
  expect(a, tkLParen);
  const std::size_t at = a.tokenStart;
  Iden* f = expectName(a);
  expect(a, tkComma);
  if (f->type != Iden::fonction2) throw ErrorCompile(Chaine(" Function name expected "), at);
  Iden* v = expectName(a);
  expect(a, tkRParen);
  if (v->type != Iden::reel) fail(" Variable name expected ");
  CVirt2* object = f->function2();
  // Reached when derive names a function2 inside that function's own body: its type is already
  // fonction2, but its object is attached only after the body.
  if (!object) throw ErrorCompile(Chaine(" A function cannot be called in its own definition"), at);
  // Only a body can be differentiated with respect to a chosen variable.
  const CF2* source = dynamic_cast<const CF2*>(object);
  if (!source) throw ErrorCompile(Chaine(" derive needs a function defined by function2"), at);
  Derivation::Budget budget;
  Derivation dv(a, v, budget);
  CF2* derivative = source->derive(dv);
  n->type = Iden::fonction2;
  n->object = derivative;
  return emptyInstruction();
}

// Two forms: "function2 g = derive(f, x)", or "function2 f(x, y)" followed by a statement with no
// = between them. That statement sets the result by assigning to f, as in f = x*y.
const Instr* function2Statement(Analyser& a) {
  nextSymbol(a);
  Iden* n = expectName(a);
  Defining defining(a, n);
  if (n->type != Iden::inconnu) fail(" Function name expected ");
  n->makeNumber(1);
  if (a.symbol == tkAssign) return deriveDefinition(a, n);
  if (a.symbol != tkLParen) fail(" Function definition expected ");
  nextSymbol(a);
  Iden* first = expectName(a);
  expect(a, tkComma);
  Iden* second = expectName(a);
  expect(a, tkRParen);
  if (first == n || second == n || first == second) fail(" Name conflict");
  makeNumberIfNew(first);
  makeNumberIfNew(second);
  if (first->type != Iden::reel || second->type != Iden::reel) fail(" Variable name expected ");
  // Set before the body is compiled, while the object follows after it; deriveDefinition relies on
  // this to recognise a function that is still being defined.
  n->type = Iden::fonction2;
  const Instr* body = compileStatement(a);
  n->object = a.make<CF2>(n, first, second, body);
  return emptyInstruction();
}

// A number that becomes one of the space or label variables.
// The name read last must be a number before the identifier is expected: R2(5, t) reports the
// variable, not the symbol.
Iden* spaceVariable(Analyser& a, const char* message, const Iden* x = nullptr, const Iden* y = nullptr) {
  // In R2(5, t) the number leaves curIden at the keyword R2, whose type is motcle, so the message
  // is raised before expect sees the 5.
  Iden* v = a.curIden;
  makeNumberIfNew(v);
  if (v->type != Iden::reel) fail(message);
  if (v == x || v == y) fail(" Name conflict ");
  expect(a, tkIdent);
  return v;
}

const Instr* r2Statement(Analyser& a) {
  nextSymbol(a);
  expect(a, tkLParen);
  a.x = spaceVariable(a, " Variable name expected ");
  expect(a, tkComma);
  a.y = spaceVariable(a, " Variable name expected ", a.x);
  // The third name is optional; without it a.label stays as it was.
  if (a.symbol != tkRParen) {
    expect(a, tkComma);
    a.label = spaceVariable(a, "  Variable name expected ", a.x, a.y);
  }
  expect(a, tkRParen);
  return emptyInstruction();
}

const Instr* printItems(Analyser& a, const TextPart* file, int append) {
  TextPart* head = nullptr;
  // tail points at the slot that receives the next part: head at first, then the next field of the
  // last part. Appending therefore needs no special case for an empty list.
  TextPart** tail = &head;
  auto add = [&tail](TextPart* p) {
    *tail = p;
    tail = &p->next;
  };
  for (;;) {
    if (a.symbol == tkString) {
      add(a.make<TextPart>(std::string(a.strValue)));
      nextSymbol(a);
    } else {
      add(a.make<TextPart>(compileExpr(a)));
    }
    // A comma adds a one-space part and a tilde adds nothing: "a", 1 ~ "b" becomes the parts "a",
    // " ", 1, "b". Another token ends the list and must be the closing parenthesis.
    if (a.symbol == tkComma)
      add(a.make<TextPart>(std::string(" ")));
    else if (a.symbol != tkTilde)
      break;
    nextSymbol(a);
  }
  expect(a, tkRParen);
  return a.make<Iprint>(head, file, append, a.digits);
}

const Instr* printStatement(Analyser& a) {
  nextSymbol(a);
  expect(a, tkLParen);
  return printItems(a, nullptr, 0);
}

const Instr* appendStatement(Analyser& a) {
  nextSymbol(a);
  expect(a, tkLParen);
  const TextPart* file = compileFileName(a, " Missing file name ");
  expect(a, tkComma);
  return printItems(a, file, 1);
}

// A statement starting with a name: an assignment or an implicit function definition.
const Instr* nameStatement(Analyser& a) {
  // Kept before nextSymbol, since a following word would replace curIden.
  Iden* n = a.curIden;
  nextSymbol(a);
  switch (n->type) {
    case Iden::maillage: return meshP0Assignment(a, n);
    case Iden::ftableau:
    case Iden::ftableauP0: return arrayAssignment(a, n);
    case Iden::pint:
    case Iden::pfloat:
      // The colon is optional here and the name keeps its type, unlike the colon further down.
      if (a.symbol == tkColon) nextSymbol(a);
      expect(a, tkAssign);
      return a.make<Ibecomes>(n, compileExpr(a));
    default: break;
  }
  // With := the name becomes a number whatever kind reaches this point; a new name first gets
  // storage set to 0.
  if (a.symbol == tkColon) {
    nextSymbol(a);
    if (n->type == Iden::inconnu) n->makeNumber(1);
    n->type = Iden::reel;
  }
  // Without the colon, a new name is defined as a function even when it has no parameters: "a = 3"
  // makes a function, "a := 3" a number. Names of other kinds also go there and are refused with a
  // hint, except the function being defined, whose assignment sets its result.
  if (n != a.defining && n->type != Iden::reel && n->type != Iden::maillage && n->type != Iden::matrice)
    return functionDefinition(a, n);
  expect(a, tkAssign);
  // Names that had no number storage (built-ins forced by :, matrix names) get it here.
  n->numberStorage();
  return a.make<Ibecomes>(n, compileExpr(a));
}

[[noreturn]] const Instr* unexpected(Analyser&) { fail(" Unexpected symbol beginning an instruction "); }

using Rule = const Instr* (*)(Analyser&);

// Filling the table with unexpected first means that a token without a rule raises an error
// instead of calling a null pointer. A new statement keyword needs its line here. Where several
// tokens share a rule, a.symbol still tells it which one was written.
struct RuleTable {
  Rule rules[tkCount];
  RuleTable() {
    for (Rule& r : rules) r = unexpected;
    rules[tkSemicolon] = semicolon;
    rules[tkEnd] = endOfInput;
    rules[tkExit] = exitStatement;
    rules[tkLBrace] = block;
    rules[tkIf] = ifStatement;
    rules[tkFor] = forStatement;
    rules[tkNumberKw] = numberStatement;
    rules[tkFunction] = functionStatement;
    rules[tkSubroutine] = subroutineStatement;
    rules[tkFunction2] = function2Statement;
    rules[tkR2] = r2Statement;
    rules[tkPrint] = printStatement;
    rules[tkAppend] = appendStatement;
    rules[tkIdent] = nameStatement;
    rules[tkMesh] = compileMesh;
    rules[tkBorder] = compileBorder;
    rules[tkArray] = rules[tkFemp0] = rules[tkElementWord] = arrayDeclaration;
    rules[tkPlot] = rules[tkPlotp0] = plotStatement;
    rules[tkPlot3d] = plot3dStatement;
    rules[tkSolve] = solveStatement;
    rules[tkPde] = pdeStatement;
    rules[tkOn] = onStatement;
    rules[tkAssemble] = assembleStatement;
    rules[tkVarsolve] = varsolveStatement;
    rules[tkConvect] = convectStatement;
    rules[tkSavemesh] = savemeshStatement;
    rules[tkSave] = saveStatement;
    rules[tkRead] = readStatement;
  }
};
}  // namespace

const Instr* compileStatement(Analyser& a) {
  // Built once, at the first call, and only read afterwards.
  static const RuleTable table;
  NestingGuard guard(a);
  // Reset for nested statements too, so a value set while compiling one statement does not carry
  // into the next.
  a.onTriangle = 0;
  return table.rules[a.symbol](a);
}

const Instr* compileProgram(Analyser& a) {
  nextSymbol(a);
  // A stray closing brace at this level has no rule and fails as an unexpected symbol.
  Sequence s(a);
  while (a.symbol != tkEnd) s.add(compileStatement(a));
  return s.result();
}

TextPart* compileFileName(Analyser& a, const char* message) {
  // Only the first item must be a string; after a tilde an expression will do, as in "out" ~ i ~
  // ".txt". Returning null consumes nothing, so the caller can go on with the same token.
  if (a.symbol != tkString) {
    if (!message) return nullptr;
    fail(message);
  }
  TextPart* head = nullptr;
  TextPart** tail = &head;
  for (;;) {
    TextPart* p;
    if (a.symbol == tkString) {
      p = a.make<TextPart>(std::string(a.strValue));
      nextSymbol(a);
    } else {
      p = a.make<TextPart>(compileExpr(a));
    }
    *tail = p;
    tail = &p->next;
    if (a.symbol != tkTilde) return head;
    nextSymbol(a);
  }
}
