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
  A<float> x(3);
  x[0] = 3.f, x[1] = -1.f, x[2] = 2.25f;
  EXPECT_EQ(captured([&] { traceMinMax(x); }), "\t min= -1\t max= 3\n");

  A<float> positive(2, 4e-5f);
  EXPECT_EQ(captured([&] { traceMinMax(positive); }), "\t min= 4e-05\t max= 4e-05\n");

  A<VectN<float, 2>> xy(3);
  for (int k = 0; k < 3; ++k) xy[k][0] = float(k), xy[k][1] = float(-2 * k) - 1.f;
  EXPECT_EQ(captured([&] { traceMinMax(xy); }), "\t min= 0\t max= 2\n\t min= -5\t max= -1\n");
}

}  // namespace
