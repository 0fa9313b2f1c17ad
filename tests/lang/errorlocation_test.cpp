#include <gtest/gtest.h>

#include <string>

#include "lang/analyser.h"
#include "lang/charsource.h"
#include "core/clerror.h"
#include "lang/errorlocation.h"

namespace {

struct Located {
  const char* program;
  const char* lines;  // what the error carries: place, source line, caret
};

// Compiles program in a fresh Analyser and returns the location its compile error carries.
std::string locationOf(const std::string& program) {
  CharSource in(program);
  Analyser a(&in);
  testing::internal::CaptureStdout();
  try {
    compileLocated(a, program);
  } catch (const ErrorCompile& e) {
    testing::internal::GetCapturedStdout();
    return e.location.Text();
  }
  testing::internal::GetCapturedStdout();
  return "no compile error";
}

TEST(ErrorLocation, PointsAtTheFaultyToken) {
  const Located cases[] = {
      // The name itself, not the token read after it.
      {"print(zz);", "at line 1, column 7 of the program text\nprint(zz);\n      ^\n"},
      {"number a = 1;\nnumber b = a + c;\n", "at line 2, column 16 of the program text\nnumber b = a + c;\n"
                                             "               ^\n"},
      // A missing token at the end is expected right after the last one, whatever follows.
      {"print(1 +   \n\n   ", "at line 1, column 10 of the program text\nprint(1 +\n         ^\n"},
      {"number @ = 1;", "at line 1, column 8 of the program text\nnumber @ = 1;\n       ^\n"},
      {"number a = 1;\r\nprint(\"abc", "at line 2, column 7 of the program text\nprint(\"abc\n      ^\n"},
      {"number a = 1; /* never\nclosed", "at line 1, column 15 of the program text\nnumber a = 1; /* never\n"
                                         "              ^\n"},
      // Tabs stay tabs under the line; a character of several bytes is one column.
      {"\tprint(q);", "at line 1, column 8 of the program text\n\tprint(q);\n\t      ^\n"},
      {"/* \xc3\xa9 */ print(q);", "at line 1, column 15 of the program text\n/* \xc3\xa9 */ print(q);\n"
                                  "              ^\n"},
      {"number a = 1;\nprint(a));", "at line 2, column 9 of the program text\nprint(a));\n        ^\n"},
      {"function f = 1;\nnumber f = 2;", "at line 2, column 8 of the program text\nnumber f = 2;\n       ^\n"},
      {"function sin = 1;", "at line 1, column 10 of the program text\nfunction sin = 1;\n         ^\n"},
      {"function2 g = derive(pow, x);",
       "at line 1, column 22 of the program text\nfunction2 g = derive(pow, x);\n                     ^\n"},
  };
  for (const Located& c : cases) EXPECT_EQ(locationOf(c.program), c.lines) << c.program;
}

TEST(ErrorLocation, ALongLineIsShownAroundThePlace) {
  // zz is character 120 of the line; 60 characters are shown before it.
  const std::string late = "number a = 1;" + std::string(100, ' ') + "print(zz);";
  EXPECT_EQ(locationOf(late), "at line 1, column 120 of the program text\n..." + std::string(54, ' ') +
                                  "print(zz);\n" + std::string(63, ' ') + "^\n");
  // zz is character 7; 60 characters are shown from it.
  const std::string early = "print(zz);" + std::string(100, ' ') + "number b = 1;";
  EXPECT_EQ(locationOf(early), "at line 1, column 7 of the program text\nprint(zz);" + std::string(56, ' ') +
                                   "...\n      ^\n");
  // Characters, not bytes: 70 two-byte letters in a comment before the place.
  std::string wide = "/* ";
  for (int i = 0; i < 70; ++i) wide += "\xc3\xa9";
  wide += " */ print(q);";
  std::string shown = "...";
  for (int i = 0; i < 50; ++i) shown += "\xc3\xa9";
  EXPECT_EQ(locationOf(wide), "at line 1, column 84 of the program text\n" + shown + " */ print(q);\n" +
                                  std::string(63, ' ') + "^\n");
}

TEST(ErrorLocation, FramesAfterTheMessage) {
  ErrorCompile e(Chaine(" Unknown variable"));
  e.location = errorLocation("a\nb(c);", 4);
  EXPECT_STREQ(e.what(),
               "*** Velmora compile error ***\r\n Unknown variable\r\nat line 2, column 3 of the program text\r\n"
               "b(c);\r\n  ^\r\n");
  testing::internal::CaptureStdout();
  e.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n*** Compile error ***\n Unknown variable\nat line 2, column 3 of the program text\nb(c);\n  ^\n");
  // Without a place the framed text is the message alone.
  EXPECT_STREQ(ErrorCompile(Chaine(" x")).what(), "*** Velmora compile error ***\r\n x\r\n");
}

// The hint line comes right after the message, before the place, for the host and on the console.
TEST(ErrorLocation, TheHintFollowsTheMessage) {
  ErrorCompile e(Chaine(" Operator expected"));
  e.hint = Chaine("write the coefficient after the operator: laplace(u)*2");
  e.location = errorLocation("a\nb(c);", 4);
  EXPECT_STREQ(e.what(),
               "*** Velmora compile error ***\r\n Operator expected\r\n"
               "hint: write the coefficient after the operator: laplace(u)*2\r\n"
               "at line 2, column 3 of the program text\r\nb(c);\r\n  ^\r\n");
  testing::internal::CaptureStdout();
  e.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n*** Compile error ***\n Operator expected\n"
            "hint: write the coefficient after the operator: laplace(u)*2\n"
            "at line 2, column 3 of the program text\nb(c);\n  ^\n");
  ErrorExec x(Chaine(" on(7): no boundary edge of the mesh has the label 7"));
  x.hint = Chaine("the labels on the boundary of this mesh are 1, 2");
  EXPECT_STREQ(x.what(), "*** Velmora execute error ***\r\n on(7): no boundary edge of the mesh has the label 7\r\n"
                         "hint: the labels on the boundary of this mesh are 1, 2\r\n");
  // A hint reaches the message that a compiled program raises, with its place.
  const std::string program = "border c(t = 0, 1) { x = t; y = 0; }\nborder c(t = 0, 1) { x = 0; y = t; }";
  CharSource in(program);
  Analyser a(&in);
  testing::internal::CaptureStdout();
  try {
    compileLocated(a, program);
    ADD_FAILURE() << "no compile error";
  } catch (const ErrorCompile& c) {
    EXPECT_STREQ(c.what(), "*** Velmora compile error ***\r\n New name expected\r\n"
                           "hint: c is already a border: a name is defined once, choose another\r\n"
                           "at line 2, column 9 of the program text\r\nborder c(t = 0, 1) { x = 0; y = t; }\r\n"
                           "        ^\r\n");
  }
  testing::internal::GetCapturedStdout();
}

TEST(ErrorLocation, OffsetsAtTheEdges) {
  EXPECT_EQ(std::string(errorLocation("", 0).Text()), "at line 1, column 1 of the program text\n\n^\n");
  EXPECT_EQ(std::string(errorLocation("ab\n", 3).Text()), "at line 2, column 1 of the program text\n\n^\n");
  // Past the end counts as the end.
  EXPECT_EQ(std::string(errorLocation("ab", 99).Text()), "at line 1, column 3 of the program text\nab\n  ^\n");
}

}  // namespace
