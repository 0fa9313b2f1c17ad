/*
 * Executes a solve statement for one to five unknowns. The body runs first, with the list pointing
 * at zeroed work arrays; the system is then assembled from these arrays, factorised unless kept
 * factors are reused, and solved. The solution travels through w.dirichlet, which holds the
 * boundary values until the right-hand side is penalised, and from there into the list's tables.
 */
#include "fem/SolveStatement.h"

#include <memory>

#include "fem/Assembly.h"
#include "fem/CTab.h"
#include "fem/CapturedMatrix.h"
#include "fem/Crout.h"
#include "fem/Grid.h"
#include "fem/KeptMatrix.h"
#include "fem/SolveList.h"
#include "fem/SolveTrace.h"
#include "fem/SolveWork.h"
#include "lang/analyser.h"
#include "lang/clerror.h"
#include "lang/iden.h"
#include "runtime/expr.h"
#include "runtime/toint.h"

Grid& statementGrid(Iden* mesh) {
  Grid* g = mesh ? static_cast<Grid*>(mesh->object) : nullptr;
  if (!g) throw ErrorExec(Chaine(" The mesh of this statement has not been built"));
  return *g;
}

namespace {

// The active mesh and the list's work arrays for the time of one execution.
class SolveScope {
public:
  SolveScope(Analyser& a, SolveList& list, Grid& g, SolveWork& w) : a_(a), list_(list), active_(a.activeMesh) {
    a.activeMesh = &g;
    list.grid = &g;
    list.work = &w;
  }
  // Also runs when the body throws: the previous mesh comes back and list.work does not outlive
  // the arrays. list.grid stays set.
  ~SolveScope() {
    a_.activeMesh = active_;
    list_.work = nullptr;
  }
  SolveScope(const SolveScope&) = delete;
  SolveScope& operator=(const SolveScope&) = delete;

private:
  Analyser& a_;
  SolveList& list_;
  Grid* active_;
};

// Assembles when factor is set, builds the right-hand side, solves, prints the pivot and the
// extremes, and leaves the solution in w.dirichlet.
template <int N>
void solveSystem(SystemMatrix<N>& m, SolveWork& w, const Grid& g, bool factor) {
  // With factor false, m already holds factors, and the matrix coefficients set by the body are
  // not assembled.
  if (factor) {
    assembleElements<N>(m, g, w);
    assembleRobin<N>(m, g, w, -1);
    penalizeMatrix<N>(m, w);
  }
  SystemVector<N> b = rightHandSide<N>(g, w, -1);
  penalizeRhs<N>(b, w);
  const float pivot = factorAndSolve(m, b, factor);
  if (factor) tracePivot(pivot);
  // Overwrites the Dirichlet values, so it must follow penalizeRhs.
  for (int p = 0; p < g.nv; ++p)
    for (int q = 0; q < N; ++q) w.dirichlet[w.vec(p, q)] = SystemEntry<N>::component(b[p], q);
  traceMinMax(b);
  captureIfAsked(m);
}

}  // namespace

template <int N>
void Isolve<N>::execute() const {
  using Mat = typename SystemEntry<N>::Mat;
  Grid& g = statementGrid(mesh);
  int r = withValue ? truncToInt(withValue->eval()) : 0;
  for (int j = 0; j < list->count; ++j) list->tables[j]->attach(&g);
  SolveWork w(g, N);
  // Declared after w, hence destroyed before it.
  SolveScope scope(a, *list, g, w);
  body->execute();

  std::unique_ptr<MatProfile<Mat>> own;
  MatProfile<Mat>* m;
  if (with) {
    KeptMatrix& kept = keptMatrixOf(with);
    if (r != 0 && kept.empty()) throw ErrorExec(Chaine(" Factorized matrix does not exist "));
    m = kept.get<Mat>();
    // A matrix of another system size or of another mesh is rebuilt.
    if (!m || !fitsGrid(*m, g)) {
      m = &kept.keep(newMatrixOn<Mat>(g), 0);
      // The new matrix has no factors yet, so a request to reuse them is overridden.
      r = 0;
    }
  } else {
    own = newMatrixOn<Mat>(g);
    m = own.get();
  }
  solveSystem<N>(*m, w, g, r == 0);
  for (int j = 0; j < N; ++j) {
    // The solve works in double; the tables keep its result as float.
    Vector<float>& values = list->tables[j]->values;
    for (int k = 0; k < g.nv; ++k) values[k] = w.dirichlet[w.vec(k, j)];
  }
}

template class Isolve<1>;
template class Isolve<2>;
template class Isolve<3>;
template class Isolve<4>;
template class Isolve<5>;
