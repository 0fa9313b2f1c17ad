/*
 * Defines the per-thread table of .pvd steps, empty when a thread starts.
 */
#include "runtime/TimeSeries.h"

namespace engine {
thread_local TimeSeriesTable timeSeries;
}
