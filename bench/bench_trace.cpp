#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Silence.h"
#include "link/scilink.h"

namespace {

// A loop of n empty iterations: one trace line each, so the figure is the cost of the traces as
// much as of the loop itself.
void BM_Trace_Loop(benchmark::State& state) {
  const std::string text = "for i = 1 to " + std::to_string(state.range(0)) + " do {};";
  const int length = static_cast<int>(text.size());
  char message[4096];
  const int room = sizeof message;
  {
    Silence quiet;
    delete_scilabana_(nullptr);  // a fresh session, whatever ran before
  }
  for (auto _ : state) {
    int status = 0;
    {
      Silence quiet;
      velmora_run_(text.data(), &length, nullptr, nullptr, message, &room, &status);
    }
    if (status != 0) state.SkipWithError(message);
  }
  state.counters["iterations_per_second"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Trace_Loop)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
