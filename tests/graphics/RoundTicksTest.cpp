/*
 * Checks how an axis's marks are chosen and written, on tables of worked cases and without drawing
 * a picture. roundTicks picks the step from a range and the room for marks, ticksOfStep lists the
 * marks of a step already known, and tickText writes one mark with the decimals its step calls
 * for. A step of 0 stands for a range without extent, and tickText has cases for it too.
 */
#include "graphics/RoundTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(RoundTicks, TheFinestRoundStepWithinTheRoom) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each expected step is the first of 1, 2, 5 × 10^k whose marks inside the range are no more than the
  // room; the step before it is noted with its count.
  const struct {
    // The bounds may come in either order, but the marks are expected rising.
    double low, high;
    int most;
    double step;
    std::vector<double> marks;
  } cases[] = {
      {0, 1, 6, 0.2, {0, 0.2, 0.4, 0.6, 0.8, 1}},           // 0.1: 11 marks
      {0, 1, 5, 0.5, {0, 0.5, 1}},                          // 0.2: 6
      {1, 0, 5, 0.5, {0, 0.5, 1}},                          // reversed
      {0, 0.1886, 4, 0.05, {0, 0.05, 0.1, 0.15}},           // 0.02: 10
      {-1, 1, 10, 0.5, {-1, -0.5, 0, 0.5, 1}},              // 0.2: 11
      {-1, 1, 11, 0.2, {-1, -0.8, -0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1}},
      {3.7, 12.2, 5, 2, {4, 6, 8, 10, 12}},                 // 1: 9
      {1e5, 3.5e5, 4, 1e5, {1e5, 2e5, 3e5}},                // 5e4: 6
      {-3e-4, 2.9e-4, 7, 1e-4, {-3e-4, -2e-4, -1e-4, 0, 1e-4, 2e-4}},  // 5e-5: 12
      {0.311, 0.319, 1, 0.005, {0.315}},                    // 0.002: 4
      {5.1, 9.9, 1, 2, {6}},                                // 2: 6 and 8, 5: none; the first of 2 then
      {0, 1, 0, 2, {0}},                                    // no room is room for one mark: 1 gives two
      {2, 2, 5, 0, {2}},                                    // no range: its value
      {nan, 1, 5, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high) + " in " + std::to_string(c.most));
    const picture::RoundTicks t = picture::roundTicks(c.low, c.high, c.most);
    EXPECT_DOUBLE_EQ(t.step, c.step);
    ASSERT_EQ(t.values.size(), c.marks.size());
    // The tolerance grows with the mark, about 3e-7 at 3e5, and stays near 1e-12 around 0, where a
    // purely relative one would vanish.
    for (std::size_t i = 0; i < c.marks.size(); ++i) EXPECT_NEAR(t.values[i], c.marks[i], 1e-12 * (1 + std::fabs(c.marks[i])));
  }
}

TEST(RoundTicks, MarksOfAGivenStep) {
  // Marks are multiples of the step, not counted from the low end: -0.97 gives -0.5 first. These
  // values are exact in binary, so they can be compared with ==.
  EXPECT_EQ(picture::ticksOfStep(-0.97, 0.97, 0.5).values, (std::vector<double>{-0.5, 0, 0.5}));
  EXPECT_TRUE(picture::ticksOfStep(0.1, 0.4, 0.5).values.empty());
  EXPECT_TRUE(picture::ticksOfStep(0, 1, 0).values.empty());
  EXPECT_TRUE(picture::ticksOfStep(0, 1, 1e-9).values.empty()) << "a billion marks are no axis";
}

// Rounding noise and the sign of zero must not show: 1e-17 and -0.0 both read "0.0" by tenths.
TEST(RoundTicks, TextHasTheDecimalsOfItsStep) {
  const struct {
    double v, step;
    const char* text;
  } cases[] = {
      {0.5, 0.5, "0.5"},       {1, 0.5, "1.0"},          {0, 0.2, "0.0"},        {-0.0, 0.2, "0.0"},
      {3 * 0.1, 0.1, "0.3"},   {1e-17, 0.1, "0.0"},      {0.15, 0.05, "0.15"},   {12, 2, "12"},
      {100000, 50000, "100000"}, {2e6, 1e6, "2e+06"},    {2.5e6, 5e5, "2.5e+06"}, {0.00015, 5e-5, "0.00015"},
      {2e-5, 1e-5, "2e-05"},   {1000.0002, 1e-4, "1000.0002"}, {1.0 / 3, 0, "0.333333"}, {-0.0, 0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(picture::tickText(c.v, c.step), c.text) << c.v << " by " << c.step;
}

}  // namespace
