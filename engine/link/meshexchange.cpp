#include "link/meshexchange.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/verbosity.h"
#include "lang/analyser.h"
#include "lang/charsource.h"
#include "lang/compile_expr.h"
#include "lang/compile_stmt.h"
#include "lang/lexer.h"
#include "lang/token.h"
#include "link/hostborders.h"
#include "link/hostcall.h"
#include "runtime/border.h"
#include "runtime/hoststate.h"
#include "runtime/frontiere.h"

namespace {

constexpr const char* kNoMemory = "Not enough memory to allocate the border data";

[[noreturn]] void refuse(const std::string& message) { throw ErrorExec(Chaine(message.c_str())); }

// Appending to a list may need memory.
template <class List, class Item>
void append(List& list, Item&& item, const char* where) {
  try {
    list.push_back(std::forward<Item>(item));
  } catch (const std::bad_alloc&) {
    throw ErrorMemory(Chaine(where));
  }
}

// A border name: new, or a border already. Turning other names into borders would take them from
// the compiled code that uses them (their storage, their mesh, their keyword).
void makeBorderName(Iden& n) {
  if (n.type != Iden::inconnu && n.type != Iden::bord)
    refuse(" The name " + n.name + " is already used: it cannot name a border");
  n.makeNumber(1);
  n.type = Iden::bord;
}

// "%lf" whatever the host's locale.
std::string fixed(double v) {
  char text[400];
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
  return std::string(text, r.ptr);
}

// name (t=start,end) {body}, compiled as a border definition of the Analyser.
const BorderDef* compileHostBorder(Analyser& a, Iden*& name) {
  nextSymbol(a);
  name = a.curIden;
  expect(a, tkIdent);
  makeBorderName(*name);
  expect(a, tkLParen);
  Iden* t = a.curIden;
  expect(a, tkIdent);
  expect(a, tkAssign);
  if (t->type == Iden::inconnu) t->makeNumber(1);
  if (t->type != Iden::reel) throw ErrorCompile(Chaine(" Variable name expected "));
  const Expr* start = compileExpr(a);
  expect(a, tkComma);
  const Expr* end = compileExpr(a);
  expect(a, tkRParen);
  a.label->value[0] = double(a.nextBorder);
  const Instr* body = compileStatement(a);
  // The body is one block: text after it would be silently dropped.
  if (a.symbol != tkEnd) expect(a, tkEnd);
  const BorderDef* def = a.make<BorderDef>(a.x->value.get(), a.y->value.get(), a.label->value.get(),
                                           t->value.get(), start, end, body, a.nextBorder);
  name->object = const_cast<BorderDef*>(def);
  return def;
}

void recordExpressionBorder() {
  append(velmora::Session::current().borders.order, int(hostborders::expression),
         "Not enough memory to allocate the border data (Scilink.h : add_lobj)");
}

}  // namespace

extern "C" {

void put_scilab_border_1_(char* name, double* xy, int* n, int* k, char* msg, int* status) {
  const velmora::SessionScope session(velmora::Session::byDefault());
  hostCall(msg, status, [&] {
    // Nothing is recorded for a border that cannot be one.
    if (*n < 2) refuse(" A border given by coordinates needs at least two points");
    if (*n > EB::kMaxPoints) refuse(" Too many points on a border: at most 20000");
    for (int i = 0; i < 2 * *n; ++i)
      if (!std::isfinite(xy[i])) refuse(" A border coordinate is not a finite number");
    Analyser& a = hostAnalyser("(Scilink.h : put_scilab_mesh)");
    Iden* b = a.table.enregistre(name);
    makeBorderName(*b);
    hostborders::Lists& lists = velmora::Session::current().borders;
    append(lists.order, int(hostborders::coordinates),
           "Not enough memory to allocate the border data (Scilink.h : put_scilab_border_1)");
    a.label->value[0] = double(a.nextBorder);
    // on(name) reads the number. The curve has no body: a program calling it gets the current point
    // n times, not a null pointer.
    const Expr* zero = a.make<EC>(0.0);
    b->object = a.make<BorderDef>(a.x->value.get(), a.y->value.get(), a.label->value.get(), b->value.get(), zero,
                                  zero, emptyInstruction(), a.nextBorder);
    a.frontiere = &ownFrontiere(a);
    append(lists.coordinateList,
           hostborders::CoordinateBorder{std::vector<double>(xy, xy + 2 * *n), *n, *k, a.nextBorder}, kNoMemory);
    ++a.nextBorder;
  });
}

void put_scilab_border_2_(char* name, char* body, double* start, double* end, int* p, int* q, char* msg,
                          int* status) {
  const velmora::SessionScope session(velmora::Session::byDefault());
  hostCall(msg, status, [&] {
    // The bounds are written into the border's text, where nan or inf would be an unknown name.
    if (!std::isfinite(*start) || !std::isfinite(*end)) refuse(" A bound of a border's parameter is not a finite number");
    const std::string text =
        std::string(name) + " (t=" + fixed(*start) + "," + fixed(*end) + ") {" + body + "}";
    recordExpressionBorder();
    CharSource input(text);
    velmora::Session& s = velmora::Session::current();
    Analyser& a = s.useAnalyser(&input, "(Scilink.h : put_scilab_border_2)");
    Iden* n = nullptr;
    const BorderDef* def = compileHostBorder(a, n);
    a.input = nullptr;
    a.frontiere = &ownFrontiere(a);
    const Expr* count = a.make<EC>(double(*p) * double(*q));
    append(s.borders.expressionList, a.make<EB>(def, count, &a), kNoMemory);
    ++a.nextBorder;
  });
}

void check_scilab_name_(char* name, int* kind, int* status) {
  if (!isIdentifier(name)) {
    *status = 1;
    return;
  }
  try {
    // Without a session the words of the language are those of a fresh one.
    const velmora::SessionScope session(velmora::Session::byDefault());
    const Analyser* kept = velmora::Session::current().analyser.get();
    std::unique_ptr<Analyser> fresh;
    if (!kept) fresh = std::make_unique<Analyser>(nullptr);
    const Iden* n = (kept ? kept : fresh.get())->table.find(name);
    const int own = *kind == 1 ? Iden::bord : Iden::maillage;
    *status = n && n->type != Iden::inconnu && n->type != own ? 2 : 0;
  } catch (...) {
    // No memory for the fresh session's words: this query has no message to carry more.
    *status = 3;
  }
}

void count_scilab_expression_borders_(int* n) {
  *n = int(velmora::Session::byDefault().borders.expressionList.size());
}

// The host cannot receive an exception: a failure is reported here and ends the session, so that
// the mesh built next finds no borders.
void add_lobj_() {
  const velmora::SessionScope session(velmora::Session::byDefault());
  char msg[kHostMessageRoom];
  int status = 0;
  hostCall(msg, &status, recordExpressionBorder);
}

void build_scilab_mesh_(char* name, char* msg, int* status) {
  const velmora::SessionScope session(velmora::Session::byDefault());
  *status = 0;
  engine::hostMode = 1;
  if (verbosity >= 0) std::fputs("\n-- Build Scilab mesh --\n", stdout);
  hostCall(msg, status, [&] {
    if (!velmora::Session::current().analyser) refuse(" No border has been handed in: there is nothing to mesh");
    Analyser& a = *velmora::Session::current().analyser;
    Iden* mesh = a.table.enregistre(name);
    if (mesh->type == Iden::inconnu) {
      mesh->makeNumber(1);
      mesh->type = Iden::maillage;
    } else if (mesh->type != Iden::maillage) {
      refuse(" The name " + mesh->name + " is already used: it cannot name a mesh");
    }
    a.frontiere = &ownFrontiere(a);
    const MeshCode* code = a.make<MeshCode>(a.make<ESciMesh>(&a), mesh, &a);
    a.curMesh = mesh;
    code->execute();
  });
  std::fflush(stdout);
}
}
