#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

// The .pvd files the running session has written, by absolute name: the time and the file of each
// step so far. The session's own (runtime/RunContext.h), so a new session starts every .pvd afresh.
struct TimeSeriesStep {
  double time;
  std::string file;  // beside the .pvd
};
using TimeSeriesTable = std::map<std::string, std::vector<TimeSeriesStep>>;
extern thread_local TimeSeriesTable timeSeries;

}  // namespace engine
