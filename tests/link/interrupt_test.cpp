#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <string>
#include <vector>

#include "HostSession.h"
#include "link/meshexchange.h"

namespace {

// The host's poll: answers "interrupt" on its fireAt-th call, and counts the calls.
int polls = 0;
int fireAt = 0;
int countingPoll() { return ++polls == fireAt; }

// Raises SIGINT on its fireAt-th call, for the signal path; never answers "interrupt" itself.
int raisingPoll() {
  if (++polls == fireAt) raise(SIGINT);
  return 0;
}

int handlerCalls = 0;
void countingHandler(int) { ++handlerCalls; }

class Interrupt : public HostSession {
protected:
  void SetUp() override {
    HostSession::SetUp();
    polls = 0;
    fireAt = 0;
  }
  void TearDown() override {
    vl_set_interrupt_poll_(nullptr);
    HostSession::TearDown();
  }
  // Runs text with poll set, then without it again.
  int runPolled(const std::string& text, int (*poll)(), int at) {
    polls = 0;
    fireAt = at;
    vl_set_interrupt_poll_(poll);
    const int status = run(text);
    vl_set_interrupt_poll_(nullptr);
    return status;
  }
};

constexpr const char* kInterrupted = "*** Velmora execute error ***\r\n Interrupted\r\n";
constexpr const char* kDisc = "border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(400));";
constexpr const char* kSolve = "femp1 u = 0; solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };";

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// A program of a handful of statements asks a few times per statement; a request on a later call can
// only be seen by a check inside the long step itself.
struct LongStep {
  const char* name;
  const char* before;  // run first, without a poll
  const char* step;
};
const LongStep kSteps[] = {
    {"meshing", "", kDisc},
    {"solving", kDisc, kSolve},
    {"adaptation", "border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(100));"
                   "femp1 u = 0; solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };",
     "mesh t1 = adaptmesh(th, u) err = 0.0005, nbvx = 100000;"},
};

TEST_F(Interrupt, EachLongStepStopsInsideItself) {
  for (const LongStep& s : kSteps) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(run(s.before), 0) << lastMessage;
    EXPECT_EQ(runPolled(s.step, &countingPoll, 200), 2);
    EXPECT_EQ(lastMessage, kInterrupted);
    // The failed program took the session with it; a new one runs as usual.
    EXPECT_EQ(velmora::Session::byDefault().analyser.get(), nullptr);
    EXPECT_EQ(run("print(1+1);"), 0) << lastMessage;
    delete_scilabana_(nullptr);
  }
}

TEST_F(Interrupt, AnEndlessLoopStopsAtTheNextIteration) {
  const char* loop = "for i=1 to 1000000 do { for j=1 to 1000000 do { number k = i + j; }; };";
  EXPECT_EQ(runPolled(loop, &countingPoll, 1000), 2);
  EXPECT_EQ(lastMessage, kInterrupted);
  // Every inner iteration asks at least once: fewer than 1000 iterations ran.
  const std::size_t iterations = count(out, "##########  iteration");
  EXPECT_GT(iterations, 10u);
  EXPECT_LT(iterations, 1000u);
}

TEST_F(Interrupt, WithoutARequestTheProgramRunsToItsEnd) {
  EXPECT_EQ(runPolled(std::string(kDisc) + kSolve + "print(u(0,0) > 0.24);", &countingPoll, 0), 0) << lastMessage;
  EXPECT_NE(out.find("\n1\n"), std::string::npos) << out;
  // Meshing and solving asked many more times than there are statements.
  EXPECT_GT(polls, 1000);
}

TEST_F(Interrupt, SigintStopsTheProgramAndTheHostsHandlerComesBack) {
  struct sigaction mine {}, previous {}, after {};
  mine.sa_handler = &countingHandler;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &mine, &previous), 0);
  handlerCalls = 0;
  EXPECT_EQ(runPolled("for i=1 to 100000 do { number k = i; };", &raisingPoll, 50), 2);
  EXPECT_EQ(lastMessage, kInterrupted);
  // The engine took the signal; afterwards it goes to the host's handler again.
  EXPECT_EQ(handlerCalls, 0);
  ASSERT_EQ(sigaction(SIGINT, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, &countingHandler);
  raise(SIGINT);
  EXPECT_EQ(handlerCalls, 1);
  // A signal the engine saw after its last check does not stop the next program.
  EXPECT_EQ(runPolled("number k = 1; print(k);", &raisingPoll, 3), 0) << lastMessage;
  EXPECT_EQ(run("print(2);"), 0) << lastMessage;
  sigaction(SIGINT, &previous, nullptr);
}

TEST_F(Interrupt, SigintStopsAMeshHandedInByTheHost) {
  struct sigaction mine {}, previous {};
  mine.sa_handler = &countingHandler;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &mine, &previous), 0);
  handlerCalls = 0;
  // The unit circle closed by its first point again, as buildMesh hands it in: x values, then y.
  const int n = 400;
  std::vector<double> xy(2 * (n + 1));
  for (int i = 0; i <= n; ++i) {
    xy[i] = std::cos(2 * M_PI * i / n);
    xy[n + 1 + i] = std::sin(2 * M_PI * i / n);
  }
  int points = n + 1, k = 1, status = 0;  // the calls set it on an error only
  std::string border = "c", mesh = "th";
  testing::internal::CaptureStdout();
  put_scilab_border_1_(border.data(), xy.data(), &points, &k, msg, &status);
  const int handedIn = status;
  polls = 0;
  fireAt = 100;
  vl_set_interrupt_poll_(&raisingPoll);
  build_scilab_mesh_(mesh.data(), msg, &status);
  vl_set_interrupt_poll_(nullptr);
  out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(handedIn, 0);
  EXPECT_EQ(status, 2) << out;
  EXPECT_STREQ(msg, kInterrupted);
  EXPECT_EQ(handlerCalls, 0);
  sigaction(SIGINT, &previous, nullptr);
}

TEST_F(Interrupt, AnIgnoredSigintStaysIgnored) {
  struct sigaction ignore {}, previous {}, after {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &ignore, &previous), 0);
  EXPECT_EQ(runPolled("for i=1 to 100 do { number k = i; };", &raisingPoll, 20), 0) << lastMessage;
  ASSERT_EQ(sigaction(SIGINT, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  sigaction(SIGINT, &previous, nullptr);
}

}  // namespace
