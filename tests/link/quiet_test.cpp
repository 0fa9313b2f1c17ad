// A quiet call writes what the program prints and its errors, and no trace; a negative verbosity
// silences the traces that come after it.
#include <gtest/gtest.h>

#include <string>

#include "HostSession.h"
#include "core/verbosity.h"

namespace {

class Quiet : public HostSession {};

const char* const kDisc = "border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(20)); ";

struct QuietCase {
  std::string text;
  int status;
  const char* out;    // everything standard output receives
  const char* error;  // what the host's message must hold; the error is not repeated on standard output
};

TEST_F(Quiet, WritesOnlyThePrintsAndTheErrors) {
  const QuietCase cases[] = {
      {"for i = 1 to 3 do print(i);", 0, "1\n2\n3\n", ""},
      {std::string(kDisc) + "solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; }; print(\"solved\");", 0, "solved\n", ""},
      // The program sets and reads its own level; the traces stay silent.
      {std::string("verbosity = 20; print(verbosity); ") + kDisc + "mesh t2 = adaptmesh(th, x*x) hmax = 0.5; print(verbosity);",
       0, "20\n20\n", ""},
      {"print(\"before\"); border b(t=0,1){x=t;y=0;}; mesh th = buildmesh(b(30000)); print(\"after\");", 2,
       "before\n",
       "*** Velmora execute error ***\r\n Too many points on a border: at most 20000\r\n"},
  };
  for (const QuietCase& c : cases) {
    delete_scilabana_(nullptr);
    EXPECT_EQ(run(c.text, 1), c.status) << c.text << "\n" << lastMessage;
    EXPECT_EQ(out, c.out) << c.text;
    EXPECT_NE(lastMessage.find(c.error), std::string::npos) << lastMessage;
  }
}

TEST_F(Quiet, LastsOneCall) {
  ASSERT_EQ(run("number k = 4; for i = 1 to 2 do print(i*k);", 1), 0) << lastMessage;
  EXPECT_EQ(out, "4\n8\n");
  ASSERT_EQ(run("print(k);"), 0) << lastMessage;
  EXPECT_EQ(out.rfind("-- Compile --\n", 0), 0u) << out;
  EXPECT_NE(out.find("-- Execute --\n4\n"), std::string::npos) << out;
  EXPECT_FALSE(verbosity.quiet);
}

TEST_F(Quiet, NegativeVerbositySilencesTheTracesAfterIt) {
  // The text is echoed while it compiles, before the assignment runs; its loop is not traced.
  ASSERT_EQ(run("verbosity = -1; for i = 1 to 2 do print(i);"), 0) << lastMessage;
  EXPECT_EQ(out.rfind("-- Compile --\n", 0), 0u) << out;
  EXPECT_EQ(out.substr(out.find("-- Execute --")), "-- Execute --\n1\n2\n");
  // The next text has no echo at all, until it sets the level back.
  ASSERT_EQ(run(std::string(kDisc) + "for i = 1 to 2 do print(i*3); verbosity = 0;"), 0) << lastMessage;
  EXPECT_EQ(out, "3\n6\n");
  ASSERT_EQ(run("print(verbosity);"), 0) << lastMessage;
  EXPECT_EQ(out.rfind("-- Compile --\n", 0), 0u) << out;
}

}  // namespace
