/*
 * Feeds program texts to the compiler and checks the exact error message and hint, or the names,
 * values and output that a good text leaves behind. Session's run() compiles a text and then
 * executes it; error() does the same and returns the message, or "" on success. The last tests
 * call GetExprs and FindArgs directly through parseError. Names stay defined in a Session's table,
 * so the table-driven cases take a new Session per text.
 */
#include <string>

#include "lang/compile_expr.h"
#include "lang/lexer.h"
#include "lang/token.h"
#include "runtime/expr.h"
#include "runtime/userfunction.h"
#include "session.h"

namespace {

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(Compiler, ErrorMessages) {
  // Messages are compared blank for blank: a name already taken gives " New name expected" from an
  // assignment, but the same words with a trailing blank from function and subroutine statements.
  const std::pair<std::string, const char*> cases[] = {
      {"print(zz);", " Unknown variable"},
      {"{ number a = 1;", "Unexpected symbol:  end "},
      {"function f = 1; function f = 2;", " New name expected "},
      // Once defined, a formula is no longer the function whose result an assignment sets.
      {"f = 2; f = 3;", " New name expected"},
      {"subroutine s { s = 1; } s = 2;", " New name expected"},
      {"function2 g(a, b) g = a; g = 2;", " New name expected"},
      {"sin = 2;", " New name expected"},
      {"if x > 0 && y > 0 then print(1);", "Unexpected symbol: >"},
      {"number r = sin x;", "Unexpected symbol:  identifier "},
      {"print();", " Expected symbol -> )"},
      {"readmesh(\"a\");", " Unexpected symbol beginning an instruction "},
      {"}", " Unexpected symbol beginning an instruction "},
      {"int", " Unexpected symbol beginning an instruction "},
      {"number sin = 1;", " Cannot redeclare this as a number "},
      {"f(f) = 1;", " Name conflict"},
      {"f(a, b, a) = 1;", " Name conflict"},
      {"subroutine s(a, a) s = a;", " Name conflict"},
      {"f(sin) = 1;", " Variable name expected "},
      {"subroutine pi x = 1;", " New name expected "},
      {"function2 g(a, a) g = 1;", " Name conflict"},
      {"function2 g(g, a) g = 1;", " Name conflict"},
      {"function2 g(a, sin) g = 1;", " Variable name expected "},
      {"function2 sin(a, b) sin = 1;", " Function name expected "},
      {"function2 g a", " Function definition expected "},
      {"R2(s, s);", " Name conflict "},
      {"R2(s, t, t);", " Name conflict "},
      {"R2(sin, t);", " Variable name expected "},
      {"R2(s, t, sin);", "  Variable name expected "},
      {"append(1, 2);", " Missing file name "},
      {"for sin = 1 to 2 do ;", " Variable name expected "},
      {"subroutine s(n) s = s(n);", " A function cannot be called in its own definition"},
      {"function2 g(a, b) g = g(a, b);", " A function cannot be called in its own definition"},
      {"mesh th = movemesh(x, y);", " movemesh: there is no mesh to work on"},
      {"femp1 u = 1;", " Mesh does not exists; can't create array "},
      {"solve(u) u = 1;", " solve: there is no mesh to work on"},
      {"number r = int(1)(1);", " int: there is no mesh to work on"},
      {"number r = dx(u);", "Symbolic derivatives Unimplemented"},  // u is not a P1 array
      {"function2 g = derive(pow, x);", " derive needs a function defined by function2"},
  };
  for (const auto& [text, message] : cases) {
    Session s;
    EXPECT_EQ(s.error(text), message) << text;
  }
}

// A name defined twice keeps its message and gets a hint naming it and what it already is.
TEST(Compiler, ANameDefinedTwiceIsNamedInTheHint) {
  struct Case {
    const char* text;
    const char* message;
    const char* hint;
  };
  // The hint tells what the name already is, not what the text tries to make of it: number n
  // followed by subroutine n says that n is already a number.
  const Case cases[] = {
      {"border c(t = 0, 1) { x = t; y = 0; } border c(t = 0, 1) { x = 0; y = t; }", " New name expected",
       "c is already a border: a name is defined once, choose another"},
      {"border c(t = 0, 1) { x = t; y = 0; } c = 2;", " New name expected",
       "c is already a border: a name is defined once, choose another"},
      {"function f = 1; function f = 2;", " New name expected ",
       "f is already a function: a name is defined once, choose another"},
      {"number n = 1; subroutine n n = 2;", " New name expected ",
       "n is already a number: a name is defined once, choose another"},
      {"sin = 2;", " New name expected", "sin is already a built-in function: a name is defined once, choose another"},
      {"border pow(t = 0, 1) { x = t; y = 0; }", " New name expected",
       "pow is already a function of two variables: a name is defined once, choose another"},
  };
  for (const Case& c : cases) {
    Session s;
    EXPECT_EQ(s.error(c.text), c.message) << c.text;
    EXPECT_EQ(s.hint(), c.hint) << c.text;
  }
  // Errors that say enough have none.
  Session s;
  EXPECT_EQ(s.error("print(zz);"), " Unknown variable");
  EXPECT_EQ(s.hint(), "");
}

TEST(Compiler, DeepNestingIsACompileError) {
  // Each text nests a different construct 5000 deep: parentheses, blocks, if statements, exponents
  // and function arguments. They must all end in the same compile error.
  const std::string cases[] = {
      "number r = " + repeat("(", 5000) + "1" + repeat(")", 5000) + ";",
      repeat("{", 5000) + repeat("}", 5000),
      repeat("if 1 then ", 5000) + "print(1);",
      "number r = " + repeat("2^", 5000) + "2;",
      "number r = " + repeat("sin(", 5000) + "1" + repeat(")", 5000) + ";",
  };
  for (const std::string& text : cases) {
    Session s;
    EXPECT_EQ(s.error(text), " Program nested too deeply") << text.substr(0, 30);
  }
  Session s;
  // A sum of 5001 terms has no brackets to nest, yet it is refused too, with a message of its own.
  EXPECT_EQ(s.error("number r = " + repeat("1+", 5000) + "1;"), " Expression too deeply nested");
  // 150 parentheses still compile and run, so the limit for them must stay above that.
  EXPECT_EQ(Session().error("number r = " + repeat("(", 150) + "1" + repeat(")", 150) + ";"), "");
}

TEST(Compiler, DefinitionsTakeEffectAtCompileTime) {
  Session s;
  // Plain = on a new name defines a formula without parameters (f), while := makes a number (a). A
  // subroutine is stored as fonctionN like a formula, a function2 as fonction2, and its parameter
  // p is entered as a number.
  s.run("f = 2; a := 3; g(u, v) = u * v; subroutine t { t = 1; } function2 h(p, q) h = p;");
  EXPECT_EQ(s.iden("f")->type, Iden::fonctionN);
  EXPECT_TRUE(s.iden("f")->functionDef()->params.empty());
  EXPECT_EQ(s.iden("a")->type, Iden::reel);
  EXPECT_EQ(s.value("a"), 3.f);
  const FunctionDef* g = s.iden("g")->functionDef();
  ASSERT_EQ(g->params.size(), 2u);
  EXPECT_EQ(g->params[0]->name, "v");  // last-first
  EXPECT_EQ(g->params[1]->name, "u");
  EXPECT_EQ(s.iden("t")->type, Iden::fonctionN);
  EXPECT_EQ(s.iden("h")->type, Iden::fonction2);
  EXPECT_EQ(s.iden("p")->type, Iden::reel);
}

// A definition inside a body gives the result of the outer function back to the assignments
// that follow it.
TEST(Compiler, DefinitionsInsideBodies) {
  Session s;
  s.run("subroutine s(k) { w = 2 * k; s = w + 1; } number r = s(3);"
        "function2 g(a, b) { q = a * a; g = q * b; } number t = g(3, 2);");
  // s(3) takes w = 2 * 3 = 6 and gives 6 + 1 = 7; g(3, 2) takes q = 3 * 3 = 9 and gives 9 * 2 =
  // 18.
  EXPECT_EQ(s.value("r"), 7);
  EXPECT_EQ(s.value("t"), 18);
  // The = inside the body made w a formula, not a number, and its name is still in the table after
  // the run.
  EXPECT_EQ(s.iden("w")->type, Iden::fonctionN);
}

TEST(Compiler, ProgramsNeedNoSeparators) {
  Session s;
  s.run("number a = 1 number b = a + 1 print(b)");
  EXPECT_EQ(s.value("b"), 2.f);
  // The output starts with the program's tokens echoed in the compiler's own spacing; the 2 at the
  // end is what print wrote.
  EXPECT_EQ(s.output(), " number a=1 number b=a+1 print (b)2\n");
}

TEST(Compiler, EmptyProgramsAreTheEmptyInstruction) {
  for (const char* text : {"", ";", " ;;{} { ; } // only comments"}) {
    Session s;
    CharSource in(text);
    // Session::run() would execute the instruction without returning it, so the source is attached
    // by hand to get at the result of compileProgram.
    s.analyser().input = &in;
    testing::internal::CaptureStdout();
    EXPECT_EQ(compileProgram(s.analyser()), emptyInstruction()) << text;
    testing::internal::GetCapturedStdout();
  }
}

TEST(Compiler, R2RenamesTheSpaceVariables) {
  Session s;
  s.run("R2(s, t, l);");
  // These compare pointers: x, y and label must be the very identifiers held in the table under
  // the new names, not copies of them.
  EXPECT_EQ(s.analyser().x, s.iden("s"));
  EXPECT_EQ(s.analyser().y, s.iden("t"));
  EXPECT_EQ(s.analyser().label, s.iden("l"));
  EXPECT_EQ(s.iden("t")->type, Iden::reel);
}

}  // namespace

namespace {

// Reads the first token of text, then runs parse on the Analyser; returns the error message or "".
template <class Parse>
std::string parseError(Session& s, const std::string& text, Parse parse) {
  CharSource in(text);
  s.analyser().input = &in;
  testing::internal::CaptureStdout();
  std::string message;
  try {
    // The parsing functions start from a symbol already read, hence this call first. Inside the
    // try, a compile error from the lexer is returned as a message too.
    nextSymbol(s.analyser());
    parse(s.analyser());
  } catch (const ErrorCompile& e) {
    message = e.ErrorMessage.Text();
  }
  testing::internal::GetCapturedStdout();
  return message;
}

TEST(Compiler, GetExprsCountsAndBounds) {
  std::string list = "1";
  for (int i = 2; i <= 32; ++i) list += ", " + std::to_string(i);
  // Exactly as many slots as the bound passed to GetExprs. The 32 expressions fill them in source
  // order, so slots[31] evaluates to 32, and a 33rd must raise the error.
  Expr* slots[32];
  int count = 0;
  Session s;
  EXPECT_EQ(parseError(s, list, [&](Analyser& a) { count = GetExprs(a, slots, 32); }), "");
  EXPECT_EQ(count, 32);
  EXPECT_EQ(slots[31]->eval(), 32.f);
  EXPECT_EQ(parseError(s, list + ", 33", [&](Analyser& a) { GetExprs(a, slots, 32); }), " GetExprs Too Much arg");
}

TEST(Compiler, FindArgsMatchesNames) {
  const char* const names[] = {"hmin", "hmax", "verbosity"};
  // Left uninitialised, so the nullptr expected for the absent hmin has to be written by FindArgs.
  // Slots follow the order of names, not of the text: hmax goes to slot 1 although it is given
  // first.
  Expr* slots[3];
  Session s;
  EXPECT_EQ(parseError(s, "hmax = 2, verbosity = 3)", [&](Analyser& a) { FindArgs(a, 3, names, slots); }), "");
  EXPECT_EQ(slots[0], nullptr);
  EXPECT_EQ(slots[1]->eval(), 2.f);
  EXPECT_EQ(slots[2]->eval(), 3.f);
  EXPECT_EQ(parseError(s, "hmin=0.1, foo=2", [&](Analyser& a) { FindArgs(a, 3, names, slots); }), "Argument inconnu");
  EXPECT_EQ(parseError(s, "hmin=0.1, hmin=0.2", [&](Analyser& a) { FindArgs(a, 3, names, slots); }),
            "FindArgs: Arg allready set");
}

}  // namespace
