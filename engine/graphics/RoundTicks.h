#pragma once
#include <string>
#include <vector>

namespace picture {

// Marks along a range at round values: the multiples of one step of 1, 2 or 5 times a power of ten.
struct RoundTicks {
  std::vector<double> values;  // ascending, inside the range
  double step = 0;             // 0 for a range too narrow to step through: its one value is low
};

// The finest round step that puts at most most marks (at least 1) in [low, high], and its marks; at
// least one mark when the range is finite.
RoundTicks roundTicks(double low, double high, int most);

// The marks of a given step in [low, high]; none for a step that is not positive or would put more
// than ten thousand.
RoundTicks ticksOfStep(double low, double high, double step);

// v written with the decimals its step needs, in exponent form for very small or very large values.
std::string tickText(double v, double step);

}  // namespace picture
