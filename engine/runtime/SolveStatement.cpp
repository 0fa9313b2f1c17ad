#include "runtime/SolveStatement.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Processes.h"
#include "fem/Assembly.h"
#include "fem/DistributedSystem.h"
#include "fem/SolverChoice.h"
#include "runtime/CTab.h"
#include "runtime/CapturedMatrix.h"
#include "fem/Grid.h"
#include "runtime/KeptMatrix.h"
#include "runtime/SolveList.h"
#include "fem/SolveTrace.h"
#include "fem/SolveWork.h"
#include "fem/Space.h"
#include "fem/SystemAssembly.h"
#include "runtime/hoststate.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/expr.h"
#include "core/toint.h"

Grid& statementGrid(Iden* mesh) {
  Grid* g = mesh ? static_cast<Grid*>(mesh->object) : nullptr;
  if (!g) throw ErrorExec(Chaine(" The mesh of this statement has not been built"));
  return *g;
}

namespace {

// The active mesh and the list's work arrays (or assembly) for the time of one execution.
class SolveScope {
public:
  SolveScope(Analyser& a, SolveList& list, Grid& g, SolveWork* w, SystemAssembly* m)
      : a_(a), list_(list), active_(a.activeMesh) {
    a.activeMesh = &g;
    list.grid = &g;
    list.work = w;
    list.mixed = m;
    list.stated = 0;
  }
  ~SolveScope() {
    a_.activeMesh = active_;
    list_.work = nullptr;
    list_.mixed = nullptr;
  }
  SolveScope(const SolveScope&) = delete;
  SolveScope& operator=(const SolveScope&) = delete;

private:
  Analyser& a_;
  SolveList& list_;
  Grid* active_;
};

// An unknown without its pde has an empty row in the matrix: refused by name, not as a singular matrix.
void requireEquations(const SolveList& list) {
  for (int q = 0; q < list.count; ++q) {
    if (list.stated & (1 << q)) continue;
    const std::string name = list.names[q]->name;
    ErrorExec e(Chaine((" The unknown " + name + " of this solve has no pde").c_str()));
    e.hint = Chaine(("write its equation in the solve block, starting with pde(" + name + ")").c_str());
    throw e;
  }
}

// The assembled system of the solve with its Dirichlet conditions, factorised.
template <int N>
std::unique_ptr<LinearSystem> factorisedSystem(const SparsePattern& graph, const Space& space, const SolveWork& w,
                                               bool reused) {
  SystemMatrix<N> m(graph);
  assembleElements<N>(m, space, w);
  assembleRobin<N>(m, space, w, -1);
  std::vector<char> constrained(w.constrained.cc, w.constrained.cc + w.constrained.size);
  auto s = std::make_unique<LinearSystem>(scalarMatrix<N>(std::move(m)), N, std::move(constrained), reused);
  tracePivot(s->solver().smallestPivot());
  return s;
}

// A right-hand side by scalar unknowns.
template <int N>
std::vector<double> byScalarUnknowns(const SystemVector<N>& rhs, const SolveWork& w, const Grid& g) {
  std::vector<double> b(std::size_t(g.nv) * N);
  for (int p = 0; p < g.nv; ++p)
    for (int q = 0; q < N; ++q) b[w.vec(p, q)] = SystemEntry<N>::component(rhs[p], q);
  return b;
}

// Leaves the solution b in the unknowns' tables and prints its extremes.
template <int N>
void takeSolution(const std::vector<double>& b, SolveList& list, const SolveWork& w, const Grid& g) {
  for (int q = 0; q < N; ++q) {
    Vector<double>& values = list.tables[q]->values;
    for (int p = 0; p < g.nv; ++p) values[p] = b[w.vec(p, q)];
  }
  traceMinMax(b.data(), g.nv, N);
}

// Builds the right-hand side, solves with s, prints the extremes and leaves the solution in the
// unknowns' tables.
template <int N>
void solveSystem(const LinearSystem& s, SolveList& list, const SolveWork& w, const Space& space) {
  std::vector<double> b = byScalarUnknowns<N>(rightHandSide<N>(space, w, -1), w, space.grid());
  s.solve(b, w.dirichlet.cc);
  traceIterations(s.solver().iterations());
  takeSolution<N>(b, list, w, space.grid());
  captureIfAsked(s, space.grid());
}

// Whether the system kept under a with name serves this solve: r asks for it (an error when there is
// none) and it fits, of this size on this mesh; otherwise it is rebuilt.
bool reusesKept(const KeptMatrix& kept, int r, bool fits) {
  if (r != 0 && kept.empty()) throw ErrorExec(Chaine(" Factorized matrix does not exist "));
  return r != 0 && fits;
}

// The system assembled by each process on the triangles of its own vertices, prepared for the
// processes' solver.
template <int N>
std::unique_ptr<DistributedSystem> distributedSystem(const SparsePattern& graph, const Space& space,
                                                     const SolveWork& w, const engine::Processes& processes) {
  auto partition = VertexPartition::ofProcesses(graph, processes);
  OwnedSystemRows<N> m(graph, partition, processes.rank());
  assembleElements<N>(m, space, w);
  assembleRobin<N>(m, space, w, -1);
  std::vector<char> constrained(w.constrained.cc, w.constrained.cc + w.constrained.size);
  return std::make_unique<DistributedSystem>(std::move(m), std::move(partition), std::move(constrained), processes);
}

// The solve over several processes: the kept matrix holds the prepared system, which a later solve
// with the same matrix name reuses as a factorisation is.
template <int N>
void solveDistributed(const SparsePattern& graph, Iden* with, int r, SolveList& list, const SolveWork& w,
                      const Space& space) {
  std::unique_ptr<DistributedSystem> own;
  const DistributedSystem* s;
  if (with) {
    KeptMatrix& kept = keptMatrixOf(with);
    if (!reusesKept(kept, r, kept.fitsDistributed(graph, N)))
      kept.keep(distributedSystem<N>(graph, space, w, *engine::processes), graph);
    s = kept.distributed();
  } else {
    own = distributedSystem<N>(graph, space, w, *engine::processes);
    s = own.get();
  }
  std::vector<double> b = byScalarUnknowns<N>(rightHandSide<N>(space, w, -1, *s), w, space.grid());
  s->solve(b, w.dirichlet.cc);
  traceIterations(IterationReport{s->iterations(), s->residual()});
  takeSolution<N>(b, list, w, space.grid());
}

// Whether every unknown is a P1 array: the system then has one block of N unknowns per vertex.
bool allP1(const SolveList& list) {
  for (int q = 0; q < list.count; ++q)
    if (list.tables[q]->element != &Element::p1()) return false;
  return true;
}

// The factors kept under a with name, rebuilt when r is 0 or they belong to another system.
template <class Build>
const LinearSystem& keptSystem(Iden* with, int r, const SparsePattern& graph, int block, Build build) {
  KeptMatrix& kept = keptMatrixOf(with);
  if (!reusesKept(kept, r, kept.fits(graph, block))) kept.keep(build(), graph, 0);
  return *kept.get();
}

// A system whose unknowns keep their own spaces: assembled while the body runs, one scalar unknown
// per degree of freedom.
void solveMixed(Analyser& a, SolveList& list, Grid& g, Iden* with, int r, const Instr* body) {
  std::vector<Space> spaces;
  for (int q = 0; q < list.count; ++q) spaces.emplace_back(g, *list.tables[q]->element);
  const SparsePattern graph = systemPattern(spaces);
  // Kept factors spare the matrix's assembly.
  const bool reuse = with && reusesKept(keptMatrixOf(with), r, keptMatrixOf(with).fits(graph, 1));
  if (engine::captureMatrix)
    throw ErrorExec(Chaine(" getMatrix: the matrix of a system with unknowns outside P1 has no profile layout"));
  SystemAssembly system(std::move(spaces), !reuse);
  {
    SolveScope scope(a, list, g, nullptr, &system);
    body->execute();
    requireEquations(list);
  }
  system.finish();
  auto build = [&] {
    auto s = std::make_unique<LinearSystem>(std::move(*system.matrix), 1, system.constrained, with != nullptr);
    tracePivot(s->solver().smallestPivot());
    return s;
  };
  std::unique_ptr<LinearSystem> own;
  const LinearSystem* s;
  if (with) {
    KeptMatrix& kept = keptMatrixOf(with);
    if (!reuse) kept.keep(build(), graph, 0);
    s = kept.get();
  } else {
    own = build();
    s = own.get();
  }
  std::vector<double> x = system.rhs;
  s->solve(x, system.value.data());
  traceIterations(s->solver().iterations());
  for (int q = 0; q < list.count; ++q) {
    Vector<double>& values = list.tables[q]->values;
    std::copy_n(x.data() + system.offset(q), system.space(q).size(), values.cc);
    traceMinMax(x.data() + system.offset(q), system.space(q).size(), 1);
  }
}

}  // namespace

template <int N>
void Isolve<N>::execute() const {
  Grid& g = statementGrid(mesh);
  const int r = withValue ? truncToInt(withValue->eval()) : 0;
  for (int j = 0; j < list->count; ++j) list->tables[j]->attach(&g);
  if (!allP1(*list)) return solveMixed(a, *list, g, with, r, body);
  const Space space(g, Element::p1());
  SolveWork w(g, N);
  SolveScope scope(a, *list, g, &w, nullptr);
  body->execute();
  requireEquations(*list);

  const SparsePattern graph = space.pattern();
  if (distributedByChoice()) return solveDistributed<N>(graph, with, r, *list, w, space);
  std::unique_ptr<LinearSystem> own;
  const LinearSystem* s;
  if (with) {
    s = &keptSystem(with, r, graph, N, [&] { return factorisedSystem<N>(graph, space, w, true); });
  } else {
    own = factorisedSystem<N>(graph, space, w, false);
    s = own.get();
  }
  solveSystem<N>(*s, *list, w, space);
}

template class Isolve<1>;
template class Isolve<2>;
template class Isolve<3>;
template class Isolve<4>;
template class Isolve<5>;
