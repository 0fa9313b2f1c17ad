// Sessions are independent of each other, in one thread and in two.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "lang/analyser.h"
#include "lang/iden.h"
#include "link/Session.h"
#include "link/scilink.h"

namespace {

// The value of the number name in the session's Analyser; NaN when it has no such number.
double number(const velmora::Session& s, const char* name) {
  if (!s.analyser) return std::nan("");
  const Iden* n = s.analyser->table.find(name);
  return n && n->type == Iden::reel && n->value ? n->value[0] : std::nan("");
}

// Runs text in s with its trace swallowed; the error message, if any, goes into the failure text.
int quietRun(velmora::Session& s, const std::string& text, std::string* message = nullptr) {
  testing::internal::CaptureStdout();
  const int status = s.run(text, message);
  testing::internal::GetCapturedStdout();
  return status;
}

const std::string kDisc = "border c(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(c(40));";
const std::string kSquare =
    "border a(t=0,1){x=t;y=0;}; border b(t=0,1){x=1;y=t;}; border c(t=1,0){x=t;y=1;}; border d(t=1,0){x=0;y=t;};"
    "mesh th = buildmesh(a(12)+b(12)+c(12)+d(12));";

TEST(Sessions, SecondSessionKeepsTheFirstOnesVerbosity) {
  velmora::Session first;
  ASSERT_EQ(quietRun(first, "verbosity = 2;"), 0);
  velmora::Session second;
  ASSERT_EQ(quietRun(second, "number v = verbosity;"), 0);
  EXPECT_EQ(number(second, "v"), 0) << "a new session starts at level 0";
  ASSERT_EQ(quietRun(first, "number v = verbosity; verbosity = 0;"), 0);
  EXPECT_EQ(number(first, "v"), 2);
}

TEST(Sessions, NamesOfOneAreUnknownInTheOther) {
  velmora::Session first, second;
  ASSERT_EQ(quietRun(first, "number a = 5;"), 0);
  std::string message;
  EXPECT_EQ(quietRun(second, "number b = a;", &message), 1);
  EXPECT_NE(message.find("Unknown variable"), std::string::npos) << message;
  ASSERT_EQ(quietRun(first, "number c = a + 1;"), 0);
  EXPECT_EQ(number(first, "c"), 6);

  // Nor does the entry points' session see them, or they its own.
  std::string text = "number d = 7;";
  int status = -1;
  testing::internal::CaptureStdout();
  velmora_code_(text.data(), &status);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(quietRun(first, "number e = d;"), 1);
  EXPECT_TRUE(std::isnan(number(velmora::Session::byDefault(), "a")));
  delete_scilabana_(nullptr);
}

TEST(Sessions, MeshOfOneLeavesTheOthersAlone) {
  velmora::Session first, second;
  ASSERT_EQ(quietRun(first, kDisc + "number area = int(th)(1);"), 0);
  const double area = number(first, "area");
  // A polygon of 40 sides inscribed in the unit circle.
  EXPECT_LT(area, M_PI);
  EXPECT_GT(area, 20 * std::sin(2 * M_PI / 40) - 0.01);
  ASSERT_EQ(quietRun(second, kSquare + "number area = int(th)(1);"), 0);
  EXPECT_NEAR(number(second, "area"), 1, 1e-12);
  ASSERT_EQ(quietRun(first, "number again = int(th)(1); number len = int(th, c)(1);"), 0);
  EXPECT_EQ(number(first, "again"), area);
  EXPECT_NEAR(number(first, "len"), 2 * M_PI, 0.01);
}

// -laplace(u) = 1, u = 0 on the boundary: on the disc u = (1 - x^2 - y^2)/4, whose integral is pi/8 and
// that of its square pi/48; on the unit square the integral is 0.0351442 (series solution). Both are solved twice on each, the
// square also after an adaptation.
const std::string kDiscPoisson = kDisc +
                                 "solve(u) { pde(u) -laplace(u) = 1; on(c) u = 0; };"
                                 "number r1 = int(th)(u); number r2 = int(th)(u*u);";
const std::string kSquareAdapted = kSquare +
                                   "solve(u) { pde(u) -laplace(u) = 1; on(a,b,c,d) u = 0; };"
                                   "mesh t1 = adaptmesh(th, u) err = 0.005;"
                                   "femp1 v = u;"
                                   "solve(v) { pde(v) -laplace(v) = 1; on(a,b,c,d) v = 0; };"
                                   "number r1 = int(t1)(v); number r2 = int(t1)(1);";

struct Result {
  int status = -1;
  double r1 = 0, r2 = 0;
};

Result solveIn(velmora::Session& s, const std::string& text) {
  Result r;
  r.status = s.run(text);
  r.r1 = number(s, "r1");
  r.r2 = number(s, "r2");
  return r;
}

TEST(Sessions, TwoThreadsGiveTheSequentialResults) {
  const std::vector<std::string> programs = {kDiscPoisson, kSquareAdapted};
  constexpr int kRounds = 2;
  testing::internal::CaptureStdout();
  std::vector<Result> sequential;
  for (const std::string& p : programs) {
    velmora::Session s;
    sequential.push_back(solveIn(s, p));
  }
  std::vector<std::vector<Result>> concurrent(programs.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < programs.size(); ++i)
    threads.emplace_back([&, i] {
      // Each round in a fresh session: the mesh and grid numbering start over as in the sequential run.
      for (int round = 0; round < kRounds; ++round) {
        velmora::Session s;
        concurrent[i].push_back(solveIn(s, programs[i]));
      }
    });
  for (std::thread& t : threads) t.join();
  testing::internal::GetCapturedStdout();

  ASSERT_EQ(sequential[0].status, 0);
  ASSERT_EQ(sequential[1].status, 0);
  // The 40-gon and P1 errors are a percent or two.
  EXPECT_NEAR(sequential[0].r1, M_PI / 8, 0.02 * M_PI / 8);
  EXPECT_NEAR(sequential[0].r2, M_PI / 48, 0.03 * M_PI / 48);
  EXPECT_NEAR(sequential[1].r1, 0.0351442, 0.005 * 0.0351442);
  EXPECT_NEAR(sequential[1].r2, 1, 1e-6);
  for (std::size_t i = 0; i < programs.size(); ++i)
    for (const Result& r : concurrent[i]) {
      SCOPED_TRACE("program " + std::to_string(i));
      EXPECT_EQ(r.status, 0);
      // Bit for bit: the same operations in the same order.
      EXPECT_EQ(r.r1, sequential[i].r1);
      EXPECT_EQ(r.r2, sequential[i].r2);
    }
}

}  // namespace
