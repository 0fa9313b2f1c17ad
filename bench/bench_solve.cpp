// The phases of a solve statement on a disc read from a file: coefficient sampling (the pde and on
// statements), assembly of matrix and right-hand side, factorisation (ordering included), solution;
// and the same spread over the processes of mpirun (BM_Solve_PoissonDiscDistributed, run under
// mpirun -np P velmora-bench, or alone as one process).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/StructuredMeshes.h"
#include "core/Processes.h"
#include "fem/Assembly.h"
#include "fem/DistributedSystem.h"
#include "fem/PetscPlugin.h"
#include "fem/Space.h"
#include "fem/SystemAssembly.h"
#include "fem/Grid.h"
#include "fem/LinearSystem.h"
#include "fem/SolverChoice.h"
#include "fem/SolverRegistry.h"
#include "link/scilink.h"
#include "runtime/CTab.h"
#include "runtime/SolveList.h"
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

// Peak resident memory of the process so far: it includes the benchmarks run before in the same
// process, so a size run alone (--benchmark_filter) gives its own peak.
double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024;
}

// Resident memory of the process now (field "VmRSS:") or at its peak since the last resetPeak
// ("VmHWM:"), in bytes, from /proc/self/status; 0 where there is none.
double residentBytes(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0) kb = std::atof(line + n);
  std::fclose(f);
  return kb * 1024;
}

// Makes the peak resident memory the memory resident now (Linux's clear_refs), after giving the
// free heap back to the system: what an earlier iteration freed would otherwise be taken again
// without showing.
void resetPeak() {
  malloc_trim(0);
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// The unit disc by rings with about `vertices` vertices (1 + 3K(K+1) for K rings), written as a .msh
// file: the mesh generator is not what this measures.
std::string discFile(int vertices) {
  const int rings = std::max(2, int(std::lround(std::sqrt(vertices / 3.0))));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("velmora-bench-disc-" + std::to_string(rings) + ".msh")).string();
  if (!std::filesystem::exists(path)) RingDisc(rings).write(path);
  return path;
}

// backend: the solver's name (fem/SolverRegistry.h). A direct one reports its factor, an iterative one
// its iterations and residual; the preparation of either is the factor_ms counter.
template <int N>
void solvePhases(benchmark::State& state, const char* unknowns, const char* equations,
                 const char* backend = "cholmod") {
  if (!findSolverBackend(backend)) {
    state.SkipWithError("no such solver in this build");
    return;
  }
  solverChoice.asked = backend;
  Program p;
  p.run(p.compile("mesh th = readmesh(\"" + discFile(int(state.range(0))) + "\"); solve(" + unknowns + ") {" +
                  equations + "};"));
  Analyser& a = p.analyser();
  Grid& g = *a.activeMesh;
  SolveList& list = *a.solveList;
  // The pde statements again, compiled outside the block: they refer to its unknowns.
  const Instr* sampling = p.compile(equations);
  double tSample = 0, tAssemble = 0, tFactor = 0, tSolve = 0;
  std::int64_t factorEntries = 0;
  double iterations = 0, residual = 0, linearAlgebra = 0, peak = 0;
  for (auto _ : state) {
    SolveWork w(g, N);
    list.grid = &g;
    list.work = &w;
    const auto t0 = Clock::now();
    p.run(sampling);
    const auto t1 = Clock::now();
    peak = std::max(peak, peakMegabytes());  // resetPeak forgets it
    resetPeak();
    const double before = residentBytes("VmRSS:");
    const Space space(g, Element::p1());
    SystemMatrix<N> m(space.pattern());
    assembleElements<N>(m, space, w);
    assembleRobin<N>(m, space, w, -1);
    const SystemVector<N> rhs = rightHandSide<N>(space, w, -1);
    SparseMatrix<double> scalar = scalarMatrix<N>(std::move(m));
    const auto t2 = Clock::now();
    const LinearSystem system(std::move(scalar), N, std::vector<char>(w.constrained.cc, w.constrained.cc + w.constrained.size));
    const auto t3 = Clock::now();
    std::vector<double> b(std::size_t(g.nv) * N);
    for (int v = 0; v < g.nv; ++v)
      for (int q = 0; q < N; ++q) b[std::size_t(v) * N + q] = SystemEntry<N>::component(rhs[v], q);
    system.solve(b, w.dirichlet.cc);
    benchmark::DoNotOptimize(b.data());
    const auto t4 = Clock::now();
    linearAlgebra = residentBytes("VmHWM:") - before;
    list.work = nullptr;
    tSample += seconds(t0, t1);
    tAssemble += seconds(t1, t2);
    tFactor += seconds(t2, t3);
    tSolve += seconds(t3, t4);
    factorEntries = system.solver().factorEntries().value_or(0);
    if (const auto report = system.solver().iterations()) {
      iterations = report->iterations;
      residual = report->residual;
    }
  }
  const double n = double(state.iterations());
  state.counters["vertices"] = g.nv;
  if (factorEntries) state.counters["factor_entries"] = double(factorEntries);
  if (iterations) {
    state.counters["iterations"] = iterations;
    state.counters["residual"] = residual;
  }
  state.counters["sampling_ms"] = 1e3 * tSample / n;
  state.counters["assembly_ms"] = 1e3 * tAssemble / n;
  state.counters["factor_ms"] = 1e3 * tFactor / n;
  state.counters["solve_ms"] = 1e3 * tSolve / n;
  state.counters["peak_MB"] = std::max(peak, peakMegabytes());
  // The matrix, the solver and the vectors at their peak, from assembly to solution.
  state.counters["linear_algebra_B_per_unknown"] = linearAlgebra / (double(g.nv) * N);
}

void BM_Solve_PoissonDisc(benchmark::State& state) {
  solvePhases<1>(state, "u", "pde(u) -laplace(u) = 1; on(1) u = 0;");
}

void BM_Solve_PoissonDiscPetsc(benchmark::State& state) {
  solvePhases<1>(state, "u", "pde(u) -laplace(u) = 1; on(1) u = 0;", "petsc");
}

void BM_Solve_System2Disc(benchmark::State& state) {
  solvePhases<2>(state, "u, v", "pde(u) -laplace(u) = 1; on(1) u = 0; pde(v) -laplace(v) - u = 0; on(1) v = 0;");
}

// The same Poisson problem with a P2 unknown, about range(0) degrees of freedom (a vertex and some
// three sides each), with the direct solver: the pde and on statements sample their terms and
// assemble in one pass.
void BM_Solve_PoissonDiscP2(benchmark::State& state) {
  const char* equations = "pde(u) -laplace(u) = 1; on(1) u = 0;";
  solverChoice.asked = "cholmod";
  Program p;
  p.run(p.compile("mesh th = readmesh(\"" + discFile(int(state.range(0) / 4)) + "\"); femp2 u = 0; solve(u) {" +
                  equations + "};"));
  Analyser& a = p.analyser();
  Grid& g = *a.activeMesh;
  SolveList& list = *a.solveList;
  const Instr* sampling = p.compile(equations);
  double tAssemble = 0, tFactor = 0, tSolve = 0;
  std::int64_t factorEntries = 0, dofs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SystemAssembly system({Space(g, Element::p2())}, true);
    list.grid = &g;
    list.mixed = &system;
    p.run(sampling);
    list.mixed = nullptr;
    const auto t1 = Clock::now();
    const LinearSystem s(std::move(*system.matrix), 1, system.constrained);
    const auto t2 = Clock::now();
    std::vector<double> x = system.rhs;
    s.solve(x, system.value.data());
    benchmark::DoNotOptimize(x.data());
    const auto t3 = Clock::now();
    tAssemble += seconds(t0, t1);
    tFactor += seconds(t1, t2);
    tSolve += seconds(t2, t3);
    factorEntries = s.solver().factorEntries().value_or(0);
    dofs = system.size();
  }
  const double n = double(state.iterations());
  state.counters["vertices"] = g.nv;
  state.counters["dofs"] = double(dofs);
  state.counters["factor_entries"] = double(factorEntries);
  state.counters["assembly_ms"] = 1e3 * tAssemble / n;
  state.counters["factor_ms"] = 1e3 * tFactor / n;
  state.counters["solve_ms"] = 1e3 * tSolve / n;
  state.counters["peak_MB"] = peakMegabytes();
}

// The processes of mpirun, or this one alone, with PETSc started: other ranks than 0 report nothing.
// PETSc and MPI end at the exit.
const engine::Processes* benchmarkProcesses() {
  static const std::shared_ptr<const engine::Processes> processes = [] {
    std::shared_ptr<const engine::Processes> p;
    try {
      p = startPetscProcesses({});
    } catch (const Error&) {
      return p;
    }
    std::atexit(velmora_finish_solvers_);
    if (p->rank() != 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      close(null);
    }
    return p;
  }();
  return processes.get();
}

// Bytes allocated by malloc now, in the heap and in mapped blocks: PETSc and hypre allocate with it.
double allocatedBytes() {
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd);
}

// One value of every process, in rank order.
std::vector<double> ofEveryProcess(const engine::Processes& processes, double mine) {
  std::vector<int> offsets(std::size_t(processes.size()) + 1);
  for (int r = 0; r <= processes.size(); ++r) offsets[r] = r;
  std::vector<double> all(std::size_t(processes.size()));
  processes.gather(&mine, offsets, all.data());
  return all;
}

// The distributed solve: the partition (METIS on rank 0), the assembly of each process's own rows,
// the setup (the rows in the partition's numbering, the matrix and BoomerAMG in PETSc) and the solve
// (conjugate gradients, the whole solution gathered on every process). The processes hold the mesh
// one after the other, each for its own assembly and right-hand side (rank 0 first, which writes the
// file when it is missing and partitions the mesh for all): N whole meshes at once would not fit
// beside the linear algebra at 4*10^6 vertices on 8 processes. Times are rank 0's, each phase ending
// when every process has ended it, but for the assembly, the slowest process's; memory is every
// process's peak resident set, and what the solved system holds (malloc's bytes it gives back when it
// goes), summed over the processes, per unknown.
void BM_Solve_PoissonDiscDistributed(benchmark::State& state) {
  const engine::Processes* processes = benchmarkProcesses();
  if (!processes) {
    state.SkipWithError("no PETSc solver in this build");
    return;
  }
  const int rank = processes->rank();
  auto p = std::make_unique<Program>();
  auto read = [&] { p->run(p->compile("mesh th = readmesh(\"" + discFile(int(state.range(0))) + "\");")); };
  if (rank == 0) read();
  int nv = rank == 0 ? p->analyser().activeMesh->nv : 0;
  processes->broadcast(&nv, sizeof nv);
  // The vertex graph, whole on rank 0 alone: the others give only its size.
  SparsePattern graph;
  graph.n = nv;
  if (rank == 0) graph = Space(*p->analyser().activeMesh, Element::p1()).pattern();
  const auto t0 = Clock::now();
  const VertexPartition partition = VertexPartition::ofProcesses(graph, *processes);
  const double tPartition = seconds(t0, Clock::now());
  std::unique_ptr<OwnedSystemRows<1>> rows;
  std::vector<char> constrained;
  std::vector<double> value, rhs;
  double tAssemble = 0;
  for (int r = 0; r < processes->size(); ++r) {
    if (r == rank) {
      if (rank != 0) read();
      Analyser& a = p->analyser();
      Grid& g = *a.activeMesh;
      const char* equations = "pde(u) -laplace(u) = 1; on(1) u = 0;";
      p->compile(std::string("solve(u) {") + equations + "};");
      SolveList& list = *a.solveList;
      list.tables[0]->attach(&g);
      SolveWork w(g, 1);
      list.grid = &g;
      list.work = &w;
      p->run(p->compile(equations));
      const Space space(g, Element::p1());
      if (rank != 0) graph = space.pattern();
      const auto t1 = Clock::now();
      rows = std::make_unique<OwnedSystemRows<1>>(graph, partition, rank);
      assembleElements<1>(*rows, space, w);
      assembleRobin<1>(*rows, space, w, -1);
      tAssemble = seconds(t1, Clock::now());
      const SystemVector<1> f = rightHandSide<1>(space, w, -1);
      rhs.assign(f.cc, f.cc + f.size);
      constrained.assign(w.constrained.cc, w.constrained.cc + w.constrained.size);
      value.assign(w.dirichlet.cc, w.dirichlet.cc + w.dirichlet.size);
      list.work = nullptr;
      graph = SparsePattern{};
      const Program::Quiet q;
      p.reset();
      // The mesh's memory back to the system before the next process reads its own.
      malloc_trim(0);
    }
    processes->everyone(true);
  }
  double tSetup = 0, tSolve = 0, held = 0;
  int iterations = 0;
  for (auto _ : state) {
    processes->everyone(true);
    const auto t2 = Clock::now();
    auto system = std::make_unique<DistributedSystem>(OwnedSystemRows<1>(*rows), VertexPartition(partition),
                                                      constrained, *processes);
    const auto t3 = Clock::now();
    std::vector<double> b = rhs;
    system->solve(b, value.data());
    benchmark::DoNotOptimize(b.data());
    const auto t4 = Clock::now();
    tSetup += seconds(t2, t3);
    tSolve += seconds(t3, t4);
    iterations = system->iterations();
    const double alive = allocatedBytes();
    system.reset();
    for (double bytes : ofEveryProcess(*processes, alive - allocatedBytes())) held += bytes;
  }
  const double n = double(state.iterations());
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const std::vector<double> peaks = ofEveryProcess(*processes, double(u.ru_maxrss) / 1024);
  const std::vector<double> assembly = ofEveryProcess(*processes, tAssemble);
  state.counters["vertices"] = nv;
  state.counters["processes"] = processes->size();
  state.counters["iterations"] = iterations;
  state.counters["partition_ms"] = 1e3 * tPartition;
  state.counters["assembly_ms"] = 1e3 * *std::max_element(assembly.begin(), assembly.end());
  state.counters["setup_ms"] = 1e3 * tSetup / n;
  state.counters["solve_ms"] = 1e3 * tSolve / n;
  state.counters["setup_solve_ms"] = 1e3 * (tSetup + tSolve) / n;
  state.counters["peak_MB_max"] = *std::max_element(peaks.begin(), peaks.end());
  state.counters["peak_MB_rank0"] = peaks[0];
  state.counters["held_B_per_unknown"] = held / n / nv;
}

}  // namespace

BENCHMARK(BM_Solve_PoissonDiscP2)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve_PoissonDisc)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve_PoissonDiscPetsc)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve_System2Disc)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
// The same spread over the processes of mpirun: every process runs the same iterations, so their
// count is fixed, not timed.
BENCHMARK(BM_Solve_PoissonDiscDistributed)
    ->Arg(10000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
