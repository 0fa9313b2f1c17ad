/*
 * Calls the C entry points as a host would and checks the status, the text buffer and the standard
 * output. The buffer works both ways: it brings the program in and, on failure, takes the framed
 * message out, with no more room than the incoming text had. Between calls the default session
 * keeps its Analyser, and with it the names, until an error or delete_scilabana_ discards it. The
 * fixture deletes it after each test so that no names leak into the next.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "link/Session.h"
#include "link/scilink.h"
#include "runtime/hoststate.h"

namespace {

struct Call {
  int status;
  std::string buffer;  // the text's buffer afterwards
  std::string out;
};

// Runs text through the entry point with a buffer of room bytes (at least the text).
Call code(const std::string& text, std::size_t room = 0) {
  // Works on a copy, since the entry point may overwrite the text with its message.
  std::vector<char> buf(text.begin(), text.end());
  // Trailing blanks mean nothing to the program but enlarge the room for the message.
  if (buf.size() < room) buf.resize(room, ' ');
  buf.push_back('\0');
  // -1 is no status of the entry point, so a status left unset would show.
  Call c{-1, "", ""};
  testing::internal::CaptureStdout();
  velmora_code_(buf.data(), &c.status);
  c.out = testing::internal::GetCapturedStdout();
  c.buffer = buf.data();
  return c;
}

class EntryPoint : public testing::Test {
protected:
  // A null status pointer is accepted when the result does not matter.
  void TearDown() override { delete_scilabana_(nullptr); }
};

TEST_F(EntryPoint, EmptyTextRunsTheEmptyInstruction) {
  Call c = code("");
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.out, "-- Compile --\n-- Execute --\n");
}

TEST_F(EntryPoint, NamesPersistAcrossCalls) {
  Call first = code("number a = 2; print(a*3+1);");
  EXPECT_EQ(first.status, 0);
  // The listing appears while compiling, before any result: a*3+1 with a = 2 prints 7 after the
  // Execute line.
  EXPECT_EQ(first.out, "-- Compile --\n number a=2;\n print (a*3+1);\n-- Execute --\n7\n");
  Call second = code("print(a);");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, "-- Compile --\n print (a);\n-- Execute --\n2\n");
}

TEST_F(EntryPoint, ErrorsAreFramedAndDiscardTheAnalyser) {
  // Defines a, so that its absence after the error below proves that the names were lost.
  ASSERT_EQ(code("number a = 2;").status, 0);
  Call bad = code("print(zz);", 200);
  EXPECT_EQ(bad.status, 1);
  // The place follows the framed message: zz is at column 7.
  EXPECT_EQ(bad.buffer,
            "*** Velmora compile error ***\r\n Unknown variable\r\n"
            "at line 1, column 7 of the program text\r\nprint(zz);\r\n      ^\r\n");
  EXPECT_EQ(bad.out,
            "-- Compile --\n print (zz)\n*** Compile error ***\n Unknown variable\n"
            "at line 1, column 7 of the program text\nprint(zz);\n      ^\n");
  EXPECT_EQ(velmora::Session::byDefault().analyser.get(), nullptr);
  // a went with the Analyser.
  EXPECT_EQ(code("print(a);", 200).buffer,
            "*** Velmora compile error ***\r\n Unknown variable\r\n"
            "at line 1, column 7 of the program text\r\nprint(a);\r\n      ^\r\n");

  // This text compiles and fails only when the file is opened, hence status 2 and a message
  // without a place in the text.
  Call exec = code("append(\"/nonexistent-dir/f\", 1);", 200);
  EXPECT_EQ(exec.status, 2);
  EXPECT_EQ(exec.buffer, "*** Velmora execute error ***\r\nError in Iprint in opening output file\r\n");
}

// The room is the length of the text passed in, so a short program receives only the start of the
// frame.
TEST_F(EntryPoint, MessageIsCutToTheTextLength) {
  Call c = code("print(zz);");
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.buffer, "*** Velmor");  // the text had room for 10 characters and the NUL
}

TEST_F(EntryPoint, DeleteReportsWhetherThereWasAnAnalyser) {
  int status = -1;
  // Status 1 means there was nothing to delete, 0 that an Analyser was removed; deleting twice is
  // allowed.
  delete_scilabana_(&status);
  EXPECT_EQ(status, 1);
  code("number a = 1;");
  delete_scilabana_(&status);
  EXPECT_EQ(status, 0);
  delete_scilabana_(&status);
  EXPECT_EQ(status, 1);
}

TEST_F(EntryPoint, ProblemSetsMatrixCapture) {
  std::string text = "number a = 1;";
  int status = -1;
  // Setting the flag to 1 first shows that the later 0 really resets it.
  for (int flag : {1, 0}) {
    testing::internal::CaptureStdout();
    velmora_code_(text.data(), &status);
    vl_problem_(text.data(), &flag, &status);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    // captureMatrix is session state, so the default session must be current on this thread before
    // it is read.
    const velmora::SessionScope session(velmora::Session::byDefault());
    EXPECT_EQ(engine::captureMatrix, flag);
  }
}

// Whatever the text, the entry point returns with a status and a NUL-terminated buffer.
TEST_F(EntryPoint, ArbitraryInputNeverCrashes) {
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  const char* const words[] = {"number", "a", "b", "=", "(", ")", "if", "then", "else", "{", "}", ";",
                               "print", "f", "function", "subroutine", "function2", "+", "-", "*", "^", "&&",
                               "||", "<", "1", "2.5e3", "R2", ",", ":", "~", "\"s\"", "sin", "pow", "append",
                               "x", "mesh", "int", "/*", "//", "\n", "verbosity", "g", "!="};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    int n = rng() % 40;
    // Odd rounds join real words, which get further into the compiler; even rounds feed raw bytes
    // to the lexer.
    if (round % 2) {
      for (int i = 0; i < n; ++i) text += std::string(words[rng() % std::size(words)]) + " ";
    } else {
      // Bytes without letters, so that no word (such as exit) can form.
      for (int i = 0; i < n; ++i) {
        // The range is 1 to 255: a zero byte would end the text early.
        char c = static_cast<char>(1 + rng() % 255);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) text += c;
      }
    }
    Call c = code(text);
    EXPECT_TRUE(c.status >= 0 && c.status <= 2) << text;
    // With no extra room given, the message may not outgrow the original text, even an empty one.
    EXPECT_LE(c.buffer.size(), text.size());
  }
}

}  // namespace
