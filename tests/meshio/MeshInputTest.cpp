/*
 * Checks the text reader behind the mesh formats by writing small files to a temporary folder and
 * reading them back through MeshInput. Tables pair a file text with the values, words, line number
 * or diagnostic expected after the reads. Reads that must fail run inside failure(), whose result
 * holds the error message and the captured standard error. The verbosity level and the read error
 * hook are global, so the tests that change them set them back before they end.
 */
#include "meshio/MeshInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "TempFolder.h"
#include "core/clerror.h"
#include "core/verbosity.h"

namespace {

TEST(MeshInput, IntegersSkipCommentsAndCountLines) {
  struct Case {
    const char* text;
    std::vector<int> values;
    int line;
  };
  const Case cases[] = {
      {"1 # 2 3\n3\n", {1, 3}, 2},
      {"1\r\n2\r\n", {1, 2}, 2},     // CR LF is one line
      {"1\f2", {1, 2}, 2},           // so is a form feed
      {"#a\n  # b #\n\t5 6", {5, 6}, 3},
      {"7", {7}, 1},                 // a last value without a line feed
      {"-12 +4\n\n\n9", {-12, 4, 9}, 4},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    MeshInput in(dir.write("ints.txt", c.text).c_str());
    for (int expected : c.values) {
      int v = 0;
      in >> v;
      EXPECT_EQ(v, expected) << c.text;
    }
    EXPECT_EQ(in.line(), c.line) << c.text;
  }
}

TEST(MeshInput, RealsAndSkipLine) {
  TempFolder dir;
  MeshInput in(dir.write("reals.txt", "1.5e3 -2.25 0.1 rest of line\n 4").c_str());
  double d = 0;
  float f = 0, g = 0;
  in >> d >> f >> g;
  EXPECT_EQ(d, 1500.0);
  EXPECT_EQ(f, -2.25f);
  // 0.1 has no exact binary form, so equality asks for the same nearest float as the literal.
  EXPECT_EQ(g, 0.1f);
  in.skipLine();
  int i = 0;
  in >> i;
  EXPECT_EQ(i, 4);
  EXPECT_EQ(in.line(), 1);  // skipLine does not count
}

TEST(MeshInput, ReadWord) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
    int line;  // after the words
  };
  const Case cases[] = {
      {"abc  def\n", {"abc", "def"}, 2},
      {"\"a\"\"b\" c", {"a\"b", "c"}, 1},
      {"\"ab\"xcd ef", {"ab", "cd", "ef"}, 1},  // the character after the closing quote is consumed
      {"\"\"\nnext", {"", "next"}, 2},
      {"'it''s' \"say \"\"hi\"\"\"\n", {"it's", "say \"hi\""}, 2},
      {"\"two\nlines\" w", {"two\nlines", "w"}, 2},
      {"  \n", {""}, 2},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    MeshInput in(dir.write("words.txt", c.text).c_str());
    for (const std::string& w : c.words) EXPECT_EQ(in.readWord(), w) << c.text;
    EXPECT_EQ(in.line(), c.line) << c.text;
    EXPECT_TRUE(in.good()) << "the end of the file inside a word leaves the stream usable: " << c.text;
  }
}

TEST(MeshInput, ReadWordStopsAt1023Characters) {
  TempFolder dir;
  // The cut loses nothing: the rest comes back as the next word, 1500 = 1023 + 477.
  MeshInput in(dir.write("long.txt", std::string(1500, 'x') + " y").c_str());
  EXPECT_EQ(in.readWord(), std::string(1023, 'x'));
  EXPECT_EQ(in.readWord(), std::string(477, 'x'));
  EXPECT_EQ(in.readWord(), "y");
}

TEST(MeshInput, IsStringPutsBackAllButBlanks) {
  TempFolder dir;
  {
    MeshInput in(dir.write("num.txt", "   12\n").c_str());
    EXPECT_EQ(in.IsString("MeshVersionFormatted"), 0);
    int v = 0;
    in >> v;
    EXPECT_EQ(v, 12);
  }
  {
    MeshInput in(dir.write("mesh.txt", "Mesh rest").c_str());
    // "Mesh" agrees with the keyword until the blank, so four matching characters have already
    // been read and must return to the stream for readWord to see them.
    EXPECT_EQ(in.IsString("MeshVersionFormatted"), 0);
    EXPECT_EQ(in.readWord(), "Mesh");
    EXPECT_EQ(in.readWord(), "rest");
  }
  {
    MeshInput in(dir.write("kw.txt", "  MeshVersionFormatted 2\n").c_str());
    EXPECT_EQ(in.IsString("MeshVersionFormatted"), 1);
    int v = 0;
    in >> v;
    EXPECT_EQ(v, 2);
    EXPECT_EQ(in.IsString(""), 1);
  }
  {
    // End of file is a plain mismatch for IsString, not a reading error.
    MeshInput in(dir.write("empty.txt", "").c_str());
    EXPECT_EQ(in.IsString("End"), 0);
  }
}

TEST(MeshInput, IsStringTraceAtVerbosity10) {
  TempFolder dir;
  // The trace appears at this level. It lists the characters put back last read first, hence
  // "hseM".
  zent::verbosity = 10;
  MeshInput in(dir.write("mesh.txt", " Mesh rest").c_str());
  testing::internal::CaptureStdout();
  EXPECT_EQ(in.IsString("MeshVersionFormatted"), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  zent::verbosity = 0;
  EXPECT_EQ(out, "IsString: not MeshVersionFormatted 1  putback 4 : hseM:\n");
  EXPECT_EQ(in.readWord(), "Mesh");
}

TEST(MeshInput, FailedReadsRaiseReadingError) {
  TempFolder dir;
  struct Case {
    const char* text;
    int reads;
    const char* diagnostic;
  };
  // The second number after "Erreur Lecture" differs with the state: 2 while characters remain, 3
  // at the end of the file. In the last case the digits overflow an int but are consumed, so the
  // next character shown is the line feed.
  const Case cases[] = {
      {"1 x2\n", 2, ", Erreur Lecture 2, good=0, bad=0, fail=2, eof=0 Line 1\n the next character :x2\n\n"},
      {"1\n", 2, ", Erreur Lecture 3, good=0, bad=0, fail=2, eof=1 Line 2\n"},
      {"99999999999\n", 1, ", Erreur Lecture 2, good=0, bad=0, fail=2, eof=0 Line 1\n the next character :\n\n"},
  };
  for (const Case& c : cases) {
    const std::string name = dir.write("bad.txt", c.text);
    MeshInput in(name.c_str());
    auto [message, err] = failure([&] {
      for (int k = 0; k < c.reads; ++k) {
        int v;
        in >> v;
      }
    });
    EXPECT_EQ(message, "Reading Error") << c.text;
    EXPECT_EQ(err, " In  file " + name + c.diagnostic) << c.text;
  }
}

TEST(MeshInput, NextCharactersAreCutAfterTheThirtiethAtALineFeed) {
  TempFolder dir;
  // The first line has 41 characters and is shown whole: passing the thirtieth does not cut it,
  // the line feed after that does.
  const std::string after = "?" + std::string(40, 'a') + "\nmore";
  MeshInput in(dir.write("bad.txt", after).c_str());
  auto [message, err] = failure([&] {
    int v;
    in >> v;
  });
  EXPECT_EQ(message, "Reading Error");
  EXPECT_NE(err.find(" the next character :?" + std::string(40, 'a') + "\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("more"), std::string::npos) << err;
}

TEST(MeshInput, UnopenableFile) {
  TempFolder dir;
  const std::string name = dir.file("missing.msh");
  auto [message, err] = failure([&] { MeshInput in(name.c_str()); });
  EXPECT_EQ(message, "Reading Error");
  // rfind with position 0 tests a prefix, so more text may follow.
  EXPECT_EQ(err.rfind(" Error Opening file " + name + ", Erreur Lecture 1, good=0, bad=0, fail=0, eof=1 Line 1\n", 0),
            0u)
      << err;
}

void raiseCustom(std::istream&) { throw ErrorExec(Chaine("custom")); }
void returnQuietly(std::istream&) {}

TEST(MeshInput, ReadErrorHook) {
  TempFolder dir;
  const std::string name = dir.write("bad.txt", "x");
  const struct {
    ReadErrorHook hook;
    // A hook replaces the error only by throwing; one that returns, or a null one, leaves the
    // default message.
    const char* message;
  } cases[] = {{raiseCustom, "custom"}, {returnQuietly, "Reading Error"}, {nullptr, "Reading Error"}};
  for (const auto& c : cases) {
    const ReadErrorHook previous = setReadErrorHook(c.hook);
    MeshInput in(name.c_str());
    auto [message, err] = failure([&] {
      float v;
      in >> v;
    });
    // Put back before the check, so that the next case and later tests start from the earlier
    // hook.
    setReadErrorHook(previous);
    EXPECT_EQ(message, c.message);
  }
}

}  // namespace
