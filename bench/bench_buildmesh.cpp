#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "fem/Grid.h"
#include "fem/Space.h"
#include "fem/Renumber.h"
#include "lang/analyser.h"
#include "link/Session.h"
#include "link/scilink.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "fem/GridFromMesh.h"
#include "runtime/meshexpr.h"
#include "MinAngle.h"
#include "Silence.h"

namespace {

// The status of running program; the error message, if any, is left in text.
int tryRun(const std::string& program, std::vector<char>& text) {
  text.assign(program.begin(), program.end());
  text.resize(text.size() + 256, ' ');
  text.push_back('\0');
  int status = 0;
  velmora_code_(text.data(), &status);
  return status;
}

void run(const std::string& program) {
  std::vector<char> text;
  if (tryRun(program, text) != 0) {
    std::fprintf(stderr, "%s\n", text.data());
    std::abort();
  }
}

const char* const kDisc = "border c(t=0,2*pi){x=cos(t);y=sin(t);}";

std::string buildDisc(int n) { return "mesh th = buildmesh(c(" + std::to_string(n) + "));"; }

Grid& discGrid() { return *meshGrid(velmora::Session::byDefault().analyser->table.enregistre("th")); }

// A fresh analyser holding the disc of n boundary points as th.
void makeDisc(int n) {
  Silence quiet;
  velmora::Session::byDefault().discardAnalyser();
  run(kDisc);
  run(buildDisc(n));
}

// Smallest angle of the grid's triangles, in degrees.
double minAngle(const Grid& g) {
  double least = 180;
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    least = std::min(least, SmallestAngle(t.v[0]->x, t.v[0]->y, t.v[1]->x, t.v[1]->y, t.v[2]->x, t.v[2]->y));
  }
  return least;
}

// Entries of the sparse matrix of the mesh graph.
double matrixEntries(const Grid& g) { return double(Space(g, Element::p1()).pattern().entries()); }

// Entries of the lower half of the profile (the diagonal included) in the grid's current numbering,
// counted without prepare, whose int row starts cannot hold the generator's own numbering of a large
// mesh.
double lowerProfile(const Grid& g) {
  VertexGraph graph;
  if (!GridGraph(g, graph)) return std::nan("");
  std::vector<int> identity(g.nv);
  std::iota(identity.begin(), identity.end(), 0);
  return double(ProfileOf(graph, identity));
}

// A grid converted from a copy of th, neither renumbered nor prepared.
std::unique_ptr<Grid> convertedCopy(const zent::Triangles& th) {
  Silence quiet;
  auto copy = std::make_unique<zent::Triangles>(th, nullptr, nullptr);
  auto g = std::make_unique<Grid>();
  zent::ConvertToGrid(*g, *copy);
  g->Th = copy.release();
  ++g->Gh->NbRef;
  return g;
}

void BM_Mesh_BuildmeshDisc(benchmark::State& state) {
  const int n = int(state.range(0));
  makeDisc(n);
  for (auto _ : state) {
    Silence quiet;
    run(buildDisc(n));
  }
  const Grid& g = discGrid();
  state.counters["boundary_points"] = n;
  state.counters["vertices"] = g.nv;
  state.counters["triangles"] = g.nt;
  state.counters["matrix_entries"] = matrixEntries(g);
  state.counters["vertices_per_s"] = benchmark::Counter(double(g.nv), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["min_angle_deg"] = minAngle(g);
}

const char* const kSquare =
    "border b(t=0,1){x=t;y=0;}; border r(t=0,1){x=1;y=t;}; border u(t=1,0){x=t;y=1;}; border l(t=1,0){x=0;y=t;}";

std::string buildSquare(int n) {
  const std::string k = std::to_string(n);
  return "mesh th = buildmesh(b(" + k + ")+r(" + k + ")+u(" + k + ")+l(" + k + "));";
}

// buildmesh of the unit square with n points per side, through the language.
void BM_Mesh_BuildmeshSquare(benchmark::State& state) {
  const int n = int(state.range(0));
  {
    Silence quiet;
    velmora::Session::byDefault().discardAnalyser();
    run(kSquare);
  }
  for (auto _ : state) {
    Silence quiet;
    std::vector<char> text;
    if (tryRun(buildSquare(n), text) != 0) {
      state.SkipWithError(text.data());  // a limit of the finite-element side, reported as such
      return;
    }
  }
  const Grid& g = discGrid();
  state.counters["points_per_side"] = n;
  state.counters["vertices"] = g.nv;
  state.counters["vertices_per_s"] = benchmark::Counter(double(g.nv), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["min_angle_deg"] = minAngle(g);
}

// 45 concentric circles of radius 1 to 45 with n points each: a mesh of far more than the
// generator's limit of vertices, refused from its boundary before the interior is made. The time
// to the refusal, per border point.
void BM_Mesh_RefuseConcentricBorders(benchmark::State& state) {
  const int n = int(state.range(0));
  std::string borders, calls;
  for (int k = 1; k <= 45; ++k) {
    const std::string r = std::to_string(k);
    borders += "border c" + r + "(t=0,2*pi){x=" + r + "*cos(t);y=" + r + "*sin(t);};";
    calls += (k > 1 ? "+c" : "c") + r + "(" + std::to_string(n) + ")";
  }
  {
    Silence quiet;
    velmora::Session::byDefault().discardAnalyser();
    run(borders);
  }
  const std::string program = "mesh th = buildmesh(" + calls + ");";
  for (auto _ : state) {
    Silence quiet;
    std::vector<char> text;
    if (tryRun(program, text) == 0 || !std::strstr(text.data(), "Too many vertices")) {
      state.SkipWithError("not refused by the vertex limit");
      return;
    }
  }
  state.counters["points"] = 45.0 * n;
  state.counters["points_per_s"] = benchmark::Counter(45.0 * n, benchmark::Counter::kIsIterationInvariantRate);
}

// The generator's own numbering against the renumbered one (lower half of the profile).
void BM_Mesh_RenumberDisc(benchmark::State& state) {
  const int n = int(state.range(0));
  makeDisc(n);
  std::unique_ptr<zent::Triangles> generated;
  {
    Silence quiet;
    generated = zent::Triangles::Generate(*discGrid().Gh);
  }
  double before = 0, after = 0;
  int nv = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Grid> g = convertedCopy(*generated);
    before = lowerProfile(*g);
    nv = g->nv;
    state.ResumeTiming();
    g->renumber();
    state.PauseTiming();
    after = lowerProfile(*g);
    {
      Silence quiet;
      g.reset();
    }
    state.ResumeTiming();
  }
  state.counters["vertices"] = nv;
  state.counters["profile_before"] = before;
  state.counters["profile_after"] = after;
  state.counters["min_angle_deg"] = minAngle(discGrid());
}

// The conversion of a generated disc into a grid, before renumbering and prepare.
void BM_Mesh_ConvertDisc(benchmark::State& state) {
  makeDisc(int(state.range(0)));
  std::unique_ptr<zent::Triangles> generated;
  {
    Silence quiet;
    generated = zent::Triangles::Generate(*discGrid().Gh);
  }
  int nv = 0, ne = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<zent::Triangles>(*generated, nullptr, nullptr);
    auto g = std::make_unique<Grid>();
    state.ResumeTiming();
    {
      Silence quiet;
      zent::ConvertToGrid(*g, *copy);
    }
    state.PauseTiming();
    nv = g->nv;
    ne = g->ne;
    g->Th = copy.release();
    ++g->Gh->NbRef;
    {
      Silence quiet;
      g.reset();
    }
    state.ResumeTiming();
  }
  state.counters["vertices"] = nv;
  state.counters["edges"] = ne;
}

void BM_Mesh_PrepareDisc(benchmark::State& state) {
  makeDisc(int(state.range(0)));
  Grid& g = discGrid();
  for (auto _ : state) {
    Silence quiet;
    g.prepare(1);
  }
  state.counters["vertices"] = g.nv;
  state.counters["edges"] = g.ne;
  state.counters["min_angle_deg"] = minAngle(g);
}

void BM_Mesh_IntegralDisc(benchmark::State& state) {
  makeDisc(int(state.range(0)));
  for (auto _ : state) {
    Silence quiet;
    run("number s = int(th)(x*x+y*y);");
  }
  state.counters["vertices"] = discGrid().nv;
  state.counters["triangles"] = discGrid().nt;
  state.counters["min_angle_deg"] = minAngle(discGrid());
}

// Along the circle: every triangle side is tested against the label list.
void BM_Mesh_BoundaryIntegralDisc(benchmark::State& state) {
  makeDisc(int(state.range(0)));
  for (auto _ : state) {
    Silence quiet;
    run("number s = int(th, c)(x*x+y*y);");
  }
  state.counters["vertices"] = discGrid().nv;
  state.counters["edges"] = discGrid().ne;
  state.counters["min_angle_deg"] = minAngle(discGrid());
}

BENCHMARK(BM_Mesh_BuildmeshSquare)->Arg(100)->Arg(300)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_BuildmeshDisc)->Arg(100)->Arg(300)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_RefuseConcentricBorders)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_RenumberDisc)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_ConvertDisc)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_PrepareDisc)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_IntegralDisc)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_BoundaryIntegralDisc)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
