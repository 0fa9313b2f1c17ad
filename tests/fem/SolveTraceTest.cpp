/*
 * Compares the exact text of the solver's trace lines, tabs and spaces included, by capturing
 * standard output around each call.
 */
#include <functional>
#include <string>

#include "FemTestSupport.h"
#include "fem/SolveTrace.h"

namespace {

std::string captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

TEST(SolveTrace, PivotLines) {
  EXPECT_EQ(captured([] { tracePivot(1.5f); }), "\t\t pivot=1.5\n");
  EXPECT_EQ(captured([] { tracePivot(1e9f); }), "\t\t pivot=1e+09\n");
  EXPECT_EQ(captured([] { traceVarsolvePivot(0.f); }), "\t\t pivot= 0\n");
}

TEST(SolveTrace, MinMaxPerComponent) {
  const double x[3] = {3, -1, 2.25};
  EXPECT_EQ(captured([&] { traceMinMax(x, 3, 1); }), "\t min= -1\t max= 3\n");

  // All values are positive, so a minimum that started from 0 would show here.
  const double positive[2] = {4e-5, 4e-5};
  EXPECT_EQ(captured([&] { traceMinMax(positive, 2, 1); }), "\t min= 4e-05\t max= 4e-05\n");

  // Two components per vertex, vertex after vertex: (k, -2k - 1).
  const double xy[6] = {0, -1, 1, -3, 2, -5};
  // The second component takes every other value, -1, -3 and -5; its maximum is negative.
  EXPECT_EQ(captured([&] { traceMinMax(xy, 3, 2); }), "\t min= 0\t max= 2\n\t min= -5\t max= -1\n");
}

}  // namespace
