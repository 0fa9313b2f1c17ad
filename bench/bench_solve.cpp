// The phases of a solve statement on a disc built by buildmesh: coefficient sampling (the pde and
// on statements), assembly of matrix and right-hand side, factorisation, substitutions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "fem/Assembly.h"
#include "fem/Crout.h"
#include "fem/Grid.h"
#include "fem/KeptMatrix.h"
#include "fem/SolveList.h"
#include "fem/SolveWork.h"
#include "lang/analyser.h"
#include "lang/charsource.h"
#include "lang/compile_stmt.h"
#include "runtime/instr.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A program run with its listing and traces sent to /dev/null.
class Program {
public:
  Program() : source_(""), a_(&source_) {}
  const Instr* compile(const std::string& text) {
    text_ = text;
    source_ = CharSource(text_);
    a_.input = &source_;
    Quiet q;
    return compileProgram(a_);
  }
  void run(const Instr* s) {
    Quiet q;
    s->execute();
  }
  Analyser& analyser() { return a_; }

  // Standard output sent to /dev/null for the time of one compilation or execution.
  struct Quiet {
    Quiet() {
      std::fflush(stdout);
      saved = dup(1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      close(null);
    }
    ~Quiet() {
      std::fflush(stdout);
      dup2(saved, 1);
      close(saved);
    }
    int saved;
  };

private:
  std::string text_;
  CharSource source_;
  Analyser a_;
};

// Multiply-adds of the factorisation of a profile with N x N blocks: row i combines its lower
// width with every stored column up to jhigh[i] (an upper estimate that ignores shorter rows k).
double factorFlops(const Profile& p, int n) {
  double f = 0;
  for (int i = 0; i < p.size; ++i) f += double(i - p.jlow[i]) * (p.jhigh[i] - p.jlow[i] + 1);
  return 2 * f * n * n * n;
}

// Boundary points of a unit disc with about `vertices` vertices.
int boundaryPoints(int vertices) { return int(std::sqrt(10.9 * vertices)); }

template <int N>
void solvePhases(benchmark::State& state, const char* unknowns, const char* equations) {
  Program p;
  p.run(p.compile("border a(t = 0, 2 * pi) { x = cos(t); y = sin(t); };"
                  "mesh th = buildmesh(a(" +
                  std::to_string(boundaryPoints(int(state.range(0)))) + "));solve(" + unknowns + ") {" + equations +
                  "};"));
  Analyser& a = p.analyser();
  Grid& g = *a.activeMesh;
  SolveList& list = *a.solveList;
  // The pde statements again, compiled outside the block: they refer to its unknowns.
  const Instr* sampling = p.compile(equations);
  using Mat = typename SystemEntry<N>::Mat;
  double tSample = 0, tAssemble = 0, tFactor = 0, tSubstitute = 0;
  std::size_t nbcoef = 0;
  for (auto _ : state) {
    SolveWork w(g, N);
    list.grid = &g;
    list.work = &w;
    const auto t0 = Clock::now();
    p.run(sampling);
    const auto t1 = Clock::now();
    auto m = newMatrixOn<Mat>(g);
    assembleElements<N>(*m, g, w);
    assembleRobin<N>(*m, g, w, -1);
    penalizeMatrix<N>(*m, w);
    SystemVector<N> b = rightHandSide<N>(g, w, -1);
    penalizeRhs<N>(b, w);
    SystemVector<N> b2 = b;
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(factorAndSolve(*m, b, true));
    const auto t3 = Clock::now();
    benchmark::DoNotOptimize(factorAndSolve(*m, b2, false));
    const auto t4 = Clock::now();
    list.work = nullptr;
    tSample += seconds(t0, t1);
    tAssemble += seconds(t1, t2);
    tSubstitute += seconds(t3, t4);
    tFactor += seconds(t2, t3) - seconds(t3, t4);
    nbcoef = std::size_t(m->nbcoef);
  }
  const double n = double(state.iterations());
  state.counters["vertices"] = g.nv;
  state.counters["profile"] = double(nbcoef);
  state.counters["sampling_ms"] = 1e3 * tSample / n;
  state.counters["assembly_ms"] = 1e3 * tAssemble / n;
  state.counters["factor_ms"] = 1e3 * tFactor / n;
  state.counters["substitution_ms"] = 1e3 * tSubstitute / n;
  // Rate of the factorisation alone.
  state.counters["flops/s"] = factorFlops(Profile(g.nv, g.rowptr, g.jlow, g.jhigh), N) * n / tFactor;
}

void BM_Solve_PoissonDisc(benchmark::State& state) {
  solvePhases<1>(state, "u", "pde(u) -laplace(u) = 1; on(a) u = 0;");
}

void BM_Solve_System2Disc(benchmark::State& state) {
  solvePhases<2>(state, "u, v", "pde(u) -laplace(u) = 1; on(a) u = 0; pde(v) -laplace(v) - u = 0; on(a) v = 0;");
}

}  // namespace

BENCHMARK(BM_Solve_PoissonDisc)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve_System2Disc)->RangeMultiplier(10)->Range(1000, 10000)->Unit(benchmark::kMillisecond);
