/*
 * Drives nextSymbol directly on short texts and checks what it leaves in the Analyser: the token,
 * the number or string value, and the last word. Reading a token also writes it to standard output
 * as a normalised listing, so the tests capture that output, either to compare it or to keep it
 * out of the test log. The tests of error messages go through Session::error instead, which
 * compiles the text as well.
 */
#include <string>
#include <vector>

#include "lang/lexer.h"
#include "lang/token.h"
#include "session.h"

namespace {

// Reads every token of text; returns them as numbers, the error message as the last element.
struct Scan {
  // A token is added after nextSymbol returns, so the one that raises the error is not in the
  // list.
  std::vector<int> tokens;
  std::string error;
  std::string listing;
};

Scan scan(const std::string& text) {
  Session s;
  Analyser& a = s.analyser();
  CharSource in(text);
  // Replaces the Session's empty source, so that the lexer is tested without the compiler.
  a.input = &in;
  Scan r;
  testing::internal::CaptureStdout();
  try {
    do {
      nextSymbol(a);
      r.tokens.push_back(a.symbol);
    } while (a.symbol != tkEnd);
  } catch (const ErrorCompile& e) {
    r.error = e.ErrorMessage.Text();
  }
  // Reached on both paths, so the capture is closed after a compile error too, and the listing up
  // to the error is kept.
  r.listing = testing::internal::GetCapturedStdout();
  return r;
}

struct Case {
  std::string text;
  std::vector<int> tokens;  // up to the end, or up to the error
  const char* error;
};

TEST(Lexer, TokensAndErrors) {
  // 255 characters is the longest word or string accepted; the cases add one more to reach the
  // error.
  const std::string w255(255, 'w');
  const std::string s255(255, 's');
  const Case cases[] = {
      {"a/b", {tkIdent, tkSlash, tkIdent, tkEnd}, ""},
      {"a//b c\nd", {tkIdent, tkIdent, tkEnd}, ""},
      {"a//b\rd", {tkIdent, tkIdent, tkEnd}, ""},
      {"x/* c */y", {tkIdent, tkIdent, tkEnd}, ""},
      {"x/**/y/*/ */z", {tkIdent, tkIdent, tkIdent, tkEnd}, ""},
      {"x /* never closed", {tkIdent}, " Unterminated comment"},
      {"x /* ends in a star *", {tkIdent}, " Unterminated comment"},
      {w255, {tkIdent, tkEnd}, ""},
      {w255 + "w", {}, "Identifier too long"},
      {"\"" + s255 + "\"", {tkString, tkEnd}, ""},
      {"\"" + s255 + "s\"", {}, "String too long"},
      {"\"ab\ncd\"", {}, "End of String could not be found"},
      {"\"ab\tcd\"", {}, "End of String could not be found"},
      {"\"ab", {}, "End of String could not be found"},
      {"a != b", {tkIdent, tkDifferent, tkIdent, tkEnd}, ""},
      {"a ! b", {tkIdent}, " Unexpected character"},
      {"a & b", {tkIdent}, " Unexpected character"},
      {"a | b", {tkIdent}, " Unexpected character"},
      {"a && b || c", {tkIdent, tkAnd, tkIdent, tkOr, tkIdent, tkEnd}, ""},
      {"<= < = ==", {tkLessEq, tkLess, tkAssign, tkEqual, tkEnd}, ""},
      {"> >= = :~^", {tkGreater, tkGreaterEq, tkAssign, tkColon, tkTilde, tkCaret, tkEnd}, ""},
      {"(){}+-*,;", {0, 1, 2, 3, 7, 8, 9, 18, 19, tkEnd}, ""},
      {"a \xFF b", {tkIdent, tkEnd}, ""},
      {"-2 2x", {tkMinus, tkNumber, tkNumber, tkIdent, tkEnd}, ""},
      {"2else", {tkNumber, tkElse, tkEnd}, ""},
      {".5", {}, " Unexpected character"},
      {"_a", {}, " Unexpected character"},
      {"a#", {tkIdent}, " Unexpected character"},
      {"\x80", {}, " Unexpected character"},
      {"if then else for to do femp1 array femp0 number subroutine",
       {tkIf, tkThen, tkElse, tkFor, tkTo, tkDo, tkArray, tkArray, tkFemp0, tkNumberKw, tkSubroutine, tkEnd},
       ""},
      {"X x If", {tkIdent, tkIdent, tkIdent, tkEnd}, ""},
      {"", {tkEnd}, ""},
      {" \t\v\f\r\n", {tkEnd}, ""},
  };
  for (const Case& c : cases) {
    Scan r = scan(c.text);
    EXPECT_EQ(r.tokens, c.tokens) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
}

TEST(Lexer, NumbersRoundToTheNearestDouble) {
  // 16777217 is 2^24 + 1, which a float cannot hold. 9007199254740993 is 2^53 + 1, halfway between
  // two doubles, and rounds to the even one, 2^53. 1e-310 is below the normal range and must not
  // become zero.
  const std::pair<const char*, double> cases[] = {
      {"2", 2.0},         {"2.5", 2.5},       {"1e3", 1000.0},         {"1E-2", 0.01},
      {"3.", 3.0},        {"0.1", 0.1},       {"1e+2", 100.0},         {"16777217", 16777217.0},
      {"1e300", 1e300},   {"1e-310", 1e-310}, {"9007199254740993", 9007199254740992.0},
  };
  for (auto [text, want] : cases) {
    Session s;
    CharSource in(text);
    s.analyser().input = &in;
    testing::internal::CaptureStdout();
    nextSymbol(s.analyser());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.analyser().symbol, tkNumber) << text;
    EXPECT_EQ(s.analyser().numValue, want) << text;
  }
}

TEST(Lexer, StringValueAndWordFields) {
  Session s;
  Analyser& a = s.analyser();
  CharSource in("abc \"hi there\" 3");
  a.input = &in;
  testing::internal::CaptureStdout();
  nextSymbol(a);
  EXPECT_EQ(a.isWord, 1);
  Iden* abc = a.curIden;
  EXPECT_EQ(abc->name, "abc");
  nextSymbol(a);
  EXPECT_STREQ(a.strValue, "hi there");
  EXPECT_EQ(a.isWord, 0);
  // Reads the number 3, which is not a word.
  nextSymbol(a);
  // curIden keeps the last word across other tokens.
  EXPECT_EQ(a.curIden, abc);
  testing::internal::GetCapturedStdout();
}

TEST(Lexer, Listing) {
  // Spacing comes from the tokens, not from the source, and a semicolon ends the line.
  EXPECT_EQ(scan("number a = 2;").listing, " number a=2;\n");
  EXPECT_EQ(scan("print(\"t\", 1.5e-5) // c").listing, " print (\"t\",1.5e-05)");
  // femp1 and array share one token, so the listing shows array for both.
  EXPECT_EQ(scan("femp1 u").listing, " array u");
  EXPECT_EQ(scan("x||y").listing, "x||y");
}

TEST(Lexer, ExpectNamesTheTokenFound) {
  Session s;
  // The message names the token met, here the number where = was needed, not the one expected.
  EXPECT_EQ(s.error("number a 2"), "Unexpected symbol:  constante ");
  EXPECT_EQ(s.error("if 1 print(1)"), "Unexpected symbol:  print ");
}

TEST(Lexer, TokenNames) {
  // The blanks belong to the names and show up in listings and messages, so they are compared
  // exactly.
  EXPECT_STREQ(tokenName(tkOr), "||");
  EXPECT_STREQ(tokenName(tkBuildmesh), "buildmesh ");
  EXPECT_STREQ(tokenName(tkAppend), " append");
  EXPECT_STREQ(tokenName(tkFunction), "function ");
  EXPECT_STREQ(tokenName(tkPlotp0), " plotp0 ");
  EXPECT_STREQ(tokenName(tkErreur), " erreur ");
}

}  // namespace
