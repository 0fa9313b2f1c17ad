/*
 * Runs small programs of the interpreted language in a Session and checks what they leave behind:
 * variable values, printed text or a thrown ErrorExec. The output begins with the compile listing,
 * so executed keeps only what follows the line holding the last semicolon; what a program prints
 * must therefore contain none. Table-driven tests open a new Session per case, so no case sees
 * another's variables.
 */
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../lang/session.h"
#include "core/verbosity.h"

namespace {

// The part of the output written while executing (after the compile listing).
std::string executed(const std::string& out) { return out.substr(out.find('\n', out.rfind(';')) + 1); }

TEST(Statements, ForLoops) {
  Session s;
  s.run("for i = 1 to 0 do print(i);");
  EXPECT_EQ(s.value("i"), 1.0);
  EXPECT_EQ(s.output().find("iteration"), std::string::npos);

  s.run("for j = 1 to 3 do number w = j;");
  EXPECT_EQ(executed(s.output()),
            "##########  iteration 1 ------------\n##########  iteration 2 ------------\n"
            "##########  iteration 3 ------------\n");
  EXPECT_EQ(s.value("j"), 4.0);
  EXPECT_EQ(s.value("w"), 3.0);

  s.run("number c = 0; for k = 1 to 10 do { c = c + 1; k = 10; }");  // ends early
  EXPECT_EQ(s.value("c"), 1.0);
  EXPECT_EQ(s.value("k"), 11.0);

  // m = 1 is tested against e = 3, m = 2 against e = 2, and m = 3 against e = 1 stops; an end
  // fixed at 3 would leave m at 4.
  s.run("number e = 3; for m = 1 to e do e = e - 1;");  // end evaluated every time
  EXPECT_EQ(s.value("m"), 3.0);
  s.run("number z = 0 / 0; for q = 1 to z do print(q);");
  // Comparisons with NaN are false, so the body is skipped. The output is that of the latest run,
  // without the iteration lines of the loops above.
  EXPECT_EQ(s.output().find("iteration"), std::string::npos);
}

TEST(Statements, ForLoopThatCannotAdvanceFails) {
  Session s;
  try {
    // 2^53 plus 1 rounds back to 2^53 in a double, so without the error this loop would never end.
    s.run("for i = 9007199254740992 to 9007199254741100 do ;");
    FAIL() << "no error";
  } catch (const ErrorExec& e) {
    EXPECT_STREQ(e.ErrorMessage.Text(), " Loop variable too large to be incremented");
  }
}

TEST(Statements, IfBranches) {
  // r stays 5 when no branch runs. NaN counts as true, and an else belongs to the nearest if: tied
  // to the outer one, the last case would give 5.
  const std::pair<const char*, double> cases[] = {
      {"if 0 then r = 1 else r = 2", 2}, {"if 0/0 then r = 1 else r = 2", 1}, {"if -1 then r = 1", 1},
      {"if 0 then r = 1", 5},             {"if 1 then if 0 then r = 1 else r = 3", 3},
  };
  for (auto [text, want] : cases) {
    Session s;
    s.run(std::string("number r = 5; ") + text + ";");
    EXPECT_EQ(s.value("r"), want) << text;
  }
}

TEST(Statements, VerbosityTruncates) {
  // Fractions are cut toward zero, values beyond int stop at its limits and NaN becomes 0.
  const std::pair<const char*, int> cases[] = {
      {"3.9", 3}, {"-3.9", -3}, {"1e30", INT_MAX}, {"-1e30", INT_MIN}, {"0/0", 0},
  };
  for (auto [value, want] : cases) {
    Session s;
    s.run(std::string("verbosity = ") + value + ";");
    EXPECT_EQ(verbosity, want) << value;
  }
  Session s;
  s.run("verbosity := 2; number r = verbosity;");
  EXPECT_EQ(s.value("r"), 2.0);
  verbosity = 0;
}

TEST(Statements, PrintFormats) {
  // A comma prints a space, ~ joins without one, and numbers show six significant digits.
  const std::pair<const char*, const char*> cases[] = {
      {"print(\"a\", 1.5);", "a 1.5\n"},
      {"print(1e-5);", "1e-05\n"},
      {"print(1 ~ 2, 3);", "12 3\n"},
      {"print(123456789);", "1.23457e+08\n"},
      {"print(\"\" ~ 1/3);", "0.333333\n"},
  };
  for (auto [text, want] : cases) {
    Session s;
    EXPECT_EQ(executed(s.run(text)), want) << text;
  }
}

TEST(Statements, AppendWritesConsoleAndFile) {
  auto dir = std::filesystem::temp_directory_path() / ("velmora_append_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string file = (dir / "out").string();
  Session s;
  std::string out = s.run("number k = 2; append(\"" + file + "\" ~ k ~ \".txt\", \"k=\" ~ k); append(\"" + file +
                          "\" ~ k ~ \".txt\", k + 1);");
  EXPECT_EQ(executed(out), "k=2\n3\n");
  std::ifstream in(file + "2.txt");
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "k=2\n3\n");

  try {
    // The folder "missing" is never created, so opening the file fails.
    s.run("append(\"" + (dir / "missing" / "f").string() + "\", 7);");
    FAIL() << "no error";
  } catch (const ErrorExec& e) {
    EXPECT_STREQ(e.ErrorMessage.Text(), "Error in Iprint in opening output file");
    EXPECT_EQ(s.output().back(), '7');  // the text went out, without its newline
  }
  std::filesystem::remove_all(dir);
}

TEST(Statements, LongProgramsRunWithoutRecursion) {
  // Recursing once per statement would go 100000 calls deep.
  std::string text = "number a = 0;";
  for (int i = 0; i < 100000; ++i) text += "a = a + 1;";
  Session s;
  s.run(text);
  EXPECT_EQ(s.value("a"), 100000.0);
}

}  // namespace
