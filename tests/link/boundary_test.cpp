#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "link/Session.h"
#include "link/hostcall.h"

namespace {

struct Outcome {
  int status;
  std::string msg;
  std::string out;
};

// Runs body through the guard of the C entry points with a message buffer of room bytes.
template <class Body>
Outcome guarded(Body&& body, int room = 256) {
  std::string buf(std::size_t(room), '\0');
  Outcome o{0, "", ""};
  testing::internal::CaptureStdout();
  atHostBoundary(buf.data(), room, &o.status, "No memory here", body);
  o.out = testing::internal::GetCapturedStdout();
  o.msg = buf.c_str();
  return o;
}

// Every kind of C++ exception becomes a status and a message; none leaves the guard.
TEST(HostBoundary, EveryExceptionIsReported) {
  struct Case {
    void (*body)();
    int status;
    const char* msg;
    const char* out;
  } cases[] = {
      {[] {}, 0, "", ""},
      {[] { throw ErrorCompile(Chaine("bad word")); }, 1, "*** Velmora compile error ***\r\nbad word\r\n",
       "\n*** Compile error ***\nbad word\n"},
      {[] { throw std::bad_alloc(); }, 3, "*** Velmora memory allocation problem ***\r\nNo memory here\r\n",
       "\n-> Memory allocation problem\nNo memory here\n"},
      {[] { throw std::out_of_range("index 7 past 3"); }, 2, "*** Velmora execute error ***\r\nindex 7 past 3\r\n",
       "\n*** Execute error ***\nindex 7 past 3\n"},
      {[] { throw 42; }, 2, "*** Velmora execute error ***\r\nUnexpected internal failure\r\n",
       "\n*** Execute error ***\nUnexpected internal failure\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = guarded(c.body);
    EXPECT_EQ(o.status, c.status) << c.msg;
    EXPECT_EQ(o.msg, c.msg);
    EXPECT_EQ(o.out, c.out);
  }
}

// A failed request ends the session, as an Error at an entry point always did.
TEST(HostBoundary, FailureDiscardsTheSession) {
  guarded([] { velmora::Session::byDefault().useAnalyser(nullptr, "(test)"); });
  EXPECT_NE(velmora::Session::byDefault().analyser.get(), nullptr);
  guarded([] { throw std::runtime_error("lost"); });
  EXPECT_EQ(velmora::Session::byDefault().analyser.get(), nullptr);
}

// The message is cut to the room the host gives, and still ends with its NUL.
TEST(HostBoundary, MessageFitsTheRoom) {
  const Outcome o = guarded([] { throw std::logic_error("long"); }, 10);
  EXPECT_EQ(o.msg, std::string("*** Velmo"));
}

}  // namespace
