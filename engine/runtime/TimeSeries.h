#pragma once
#include <map>
#include <string>
#include <vector>

#include "meshio/PvdWrite.h"

namespace engine {

// The .pvd files the running session has written, by absolute name, with their steps so far. The
// session's own (runtime/RunContext.h), so a new session starts every .pvd afresh.
using TimeSeriesTable = std::map<std::string, std::vector<PvdStep>>;
extern thread_local TimeSeriesTable timeSeries;

}  // namespace engine
