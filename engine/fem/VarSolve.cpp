/*
 * Solves a variational problem by running the statement's body on chosen basis functions and
 * reading matrix and right-hand side off the form's values. The flag picks between a fresh matrix,
 * kept or dropped afterwards, and the kept factors of an earlier run, for which probe fills the
 * right-hand side alone. The u tables serve first as trial functions and receive the solution at
 * the end.
 */
#include "fem/VarSolve.h"

#include <algorithm>
#include <memory>

#include "fem/Assembly.h"
#include "fem/CTab.h"
#include "fem/CapturedMatrix.h"
#include "fem/ContextScope.h"
#include "fem/Crout.h"
#include "fem/Grid.h"
#include "fem/KeptMatrix.h"
#include "fem/SolveStatement.h"
#include "fem/SolveTrace.h"
#include "lang/analyser.h"
#include "lang/clerror.h"
#include "lang/iden.h"
#include "runtime/expr.h"
#include "runtime/toint.h"

namespace {

// The sign matters: modes from 0 up assemble and factorise, negative ones solve with the kept
// factors.
enum Mode { discard = 0, build = 1, reuse = -1, reuseLast = -2 };

Mode modeOf(const Expr* flag) {
  if (!flag) return discard;
  const int a = truncToInt(flag->eval());
  // For example, flag 0 builds, 2 reuses, -1 reuses and then drops the matrix.
  return a == 0 ? build : a > 0 ? reuse : reuseLast;
}

// Right-hand side l(phi_p) and, when m is given, the matrix a(phi_w, phi_p), triangle by triangle.
template <int N>
void probe(Analyser& a, const Grid& g, CTab* const* u, CTab* const* v, Iden* form, const Instr* body,
           SystemMatrix<N>* m, SystemVector<N>& b) {
  using E = SystemEntry<N>;
  ContextScope scope(a, const_cast<Grid*>(&g));
  for (int k = 0; k < N; ++k) {
    std::fill_n(u[k]->values.cc, g.nv, 0.0f);
    std::fill_n(v[k]->values.cc, g.nv, 0.0f);
  }
  const float* value = form->numberStorage();
  for (int t = 0; t < g.nt; ++t) {
    const GridTriangle& tr = g.t[t];
    for (int j = 0; j < 3; ++j) {
      const int p = g.number(tr.v[j]);
      const GridVertex& vp = g.v[p];
      float lambda[3] = {0, 0, 0};
      lambda[j] = 1;
      auto evaluate = [&] {
        a.SetPoint(1, vp.x, vp.y, vp.where, lambda, p, j, t);
        body->execute();
        return *value;
      };
      for (int k = 0; k < N; ++k) {
        v[k]->values[p] = 1;
        // With u zero the form gives z = -l(phi_p), hence the minus sign below. A matrix entry is
        // what a unit u adds to that: z = -3 and val = 5 add 3 to b and 8 to the entry.
        const float z = evaluate();
        E::component(b[p], k) -= z;
        if (m) {
          for (int mm = 0; mm < N; ++mm)
            for (int r = 0; r < 3; ++r) {
              const int w = g.number(tr.v[r]);
              u[mm]->values[w] = 1;
              const float val = evaluate();
              E::at((*m)(p, w), k, mm) += val - z;
              // Back to zero, so that the next probe sees a single unit value of u.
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
  using Mat = typename SystemEntry<N>::Mat;
  if (mesh) a.activeMesh = &statementGrid(mesh);
  if (!a.activeMesh) throw ErrorExec(Chaine(" The mesh of this statement has not been built"));
  Grid& g = *a.activeMesh;
  for (int k = 0; k < N; ++k) {
    u[k]->attach(&g);
    v[k]->attach(&g);
  }
  const Mode mode = modeOf(flag);
  KeptMatrix& kept = keptMatrixOf(name);
  std::unique_ptr<MatProfile<Mat>> fresh;
  MatProfile<Mat>* m;
  if (mode < 0) {
    if (kept.empty()) throw ErrorExec(Chaine(" Matrix does not exist "));
    m = kept.get<Mat>();
    // Factors of another mesh would be read outside the new right-hand side.
    if (!m || kept.pairs != N || !fitsGrid(*m, g)) throw ErrorExec(Chaine("Can't re-use a matrix with different size "));
  } else {
    fresh = newMatrixOn<Mat>(g);
    m = fresh.get();
  }
  SystemVector<N> b(g.nv);
  probe<N>(a, g, u, v, name, body, mode >= 0 ? m : nullptr, b);
  const float pivot = factorAndSolve(*m, b, mode >= 0);
  captureIfAsked(*m);
  if (mode >= 0) traceVarsolvePivot(pivot);
  for (int k = 0; k < N; ++k)
    for (int p = 0; p < g.nv; ++p) u[k]->values[p] = SystemEntry<N>::component(b[p], k);
  // Handed over only after the solve, so a throw before this point leaves the earlier kept matrix
  // in place.
  if (mode == build) kept.keep(std::move(fresh), N);
  // Comes last because m points to the kept matrix.
  if (mode == reuseLast) kept.clear();
}

template class Ivarsolve<1>;
template class Ivarsolve<2>;
template class Ivarsolve<3>;
