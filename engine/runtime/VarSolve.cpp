#include "runtime/VarSolve.h"

#include <algorithm>
#include <memory>

#include "fem/Assembly.h"
#include "runtime/CTab.h"
#include "runtime/CapturedMatrix.h"
#include "runtime/ContextScope.h"
#include "fem/Grid.h"
#include "runtime/KeptMatrix.h"
#include "runtime/SolveStatement.h"
#include "fem/SolveTrace.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/expr.h"
#include "core/toint.h"

namespace {

enum Mode { discard = 0, build = 1, reuse = -1, reuseLast = -2 };

Mode modeOf(const Expr* flag) {
  if (!flag) return discard;
  const int a = truncToInt(flag->eval());
  return a == 0 ? build : a > 0 ? reuse : reuseLast;
}

// Right-hand side l(phi_p) and, when m is given, the matrix a(phi_w, phi_p), triangle by triangle.
template <int N>
void probe(Analyser& a, const Grid& g, CTab* const* u, CTab* const* v, Iden* form, const Instr* body,
           SystemMatrix<N>* m, SystemVector<N>& b) {
  using E = SystemEntry<N>;
  ContextScope scope(a, const_cast<Grid*>(&g));
  for (int k = 0; k < N; ++k) {
    std::fill_n(u[k]->values.cc, g.nv, 0.0);
    std::fill_n(v[k]->values.cc, g.nv, 0.0);
  }
  const double* value = form->numberStorage();
  for (int t = 0; t < g.nt; ++t) {
    const GridTriangle& tr = g.t[t];
    for (int j = 0; j < 3; ++j) {
      const int p = g.number(tr.v[j]);
      const GridVertex& vp = g.v[p];
      double lambda[3] = {0, 0, 0};
      lambda[j] = 1;
      auto evaluate = [&] {
        a.SetPoint(1, vp.x, vp.y, vp.where, lambda, p, j, t);
        body->execute();
        return *value;
      };
      for (int k = 0; k < N; ++k) {
        v[k]->values[p] = 1;
        const double z = evaluate();
        E::component(b[p], k) -= z;
        if (m) {
          for (int mm = 0; mm < N; ++mm)
            for (int r = 0; r < 3; ++r) {
              const int w = g.number(tr.v[r]);
              u[mm]->values[w] = 1;
              const double val = evaluate();
              E::at((*m)(p, w), k, mm) += val - z;
              u[mm]->values[w] = 0;
            }
        }
        v[k]->values[p] = 0;
      }
    }
  }
}

}  // namespace

template <int N>
void Ivarsolve<N>::execute() const {
  if (mesh) a.activeMesh = &statementGrid(mesh);
  if (!a.activeMesh) throw ErrorExec(Chaine(" The mesh of this statement has not been built"));
  Grid& g = *a.activeMesh;
  for (int k = 0; k < N; ++k) {
    u[k]->attach(&g);
    v[k]->attach(&g);
  }
  const Mode mode = modeOf(flag);
  KeptMatrix& kept = keptMatrixOf(name);
  SparsePattern graph = SparsePattern::ofGrid(g);
  if (mode < 0) {
    if (kept.empty()) throw ErrorExec(Chaine(" Matrix does not exist "));
    // Factors of another mesh would be read outside the new right-hand side.
    if (kept.pairs != N || !kept.fits(graph, N)) throw ErrorExec(Chaine("Can't re-use a matrix with different size "));
  }
  SystemVector<N> b(g.nv);
  std::unique_ptr<SystemMatrix<N>> m;
  if (mode >= 0) m = std::make_unique<SystemMatrix<N>>(graph);
  probe<N>(a, g, u, v, name, body, m.get(), b);
  std::unique_ptr<LinearSystem> fresh;
  const LinearSystem* s = kept.get();
  if (mode >= 0) {
    fresh = std::make_unique<LinearSystem>(scalarMatrix<N>(std::move(*m)), N, std::vector<char>(std::size_t(g.nv) * N, 0),
                                           mode == build);
    s = fresh.get();
  }
  std::vector<double> x(std::size_t(g.nv) * N);
  for (int p = 0; p < g.nv; ++p)
    for (int k = 0; k < N; ++k) x[p * N + k] = SystemEntry<N>::component(b[p], k);
  s->solve(x, nullptr);
  captureIfAsked(*s, g);
  if (mode >= 0) traceVarsolvePivot(s->solver().smallestPivot());
  traceVarsolveIterations(s->solver().iterations());
  for (int k = 0; k < N; ++k)
    for (int p = 0; p < g.nv; ++p) u[k]->values[p] = x[p * N + k];
  if (mode == build) kept.keep(std::move(fresh), std::move(graph), N);
  if (mode == reuseLast) kept.clear();
}

template class Ivarsolve<1>;
template class Ivarsolve<2>;
template class Ivarsolve<3>;
