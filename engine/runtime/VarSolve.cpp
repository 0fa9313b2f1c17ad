/*
 * Solves a variational statement by running its body with hat functions set in the arrays; the
 * differences between runs become matrix entries. execute picks the grid and the mode, then
 * assembles with probe when all pairs are P1, or hands over to solveInSpaces and probeSpaces. Both
 * paths build new factors or borrow the ones kept under name, solve in place and copy the result
 * into the unknown arrays. Those arrays are scratch space during probing, so the body cannot read
 * their former values.
 */
#include "runtime/VarSolve.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "fem/Assembly.h"
#include "runtime/CTab.h"
#include "runtime/CapturedMatrix.h"
#include "runtime/ContextScope.h"
#include "fem/Grid.h"
#include "fem/Space.h"
#include "runtime/hoststate.h"
#include "runtime/KeptMatrix.h"
#include "runtime/SolveStatement.h"
#include "fem/SolveTrace.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/expr.h"
#include "core/toint.h"

namespace {

// Negative modes borrow kept factors and assemble only the right-hand side; the code below tests
// mode >= 0 for a new matrix.
enum Mode { discard = 0, build = 1, reuse = -1, reuseLast = -2 };

// The signs are opposite to the flag's: flag 2 gives reuse (-1), flag -1 gives reuseLast (-2).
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
  // Probing relies on all arrays being zero except the one or two entries set for the current run.
  for (int k = 0; k < N; ++k) {
    std::fill_n(u[k]->values.cc, g.nv, 0.0);
    std::fill_n(v[k]->values.cc, g.nv, 0.0);
  }
  // The body leaves its result here; nothing in the loops clears it between runs.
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
        // With the unknowns at zero the body yields minus the load, provided a is linear in them.
        // If a is 5 and l is 2, z = -2 adds 2 to b, the run with u set gives 3, and 3 - (-2) = 5
        // goes to the matrix.
        const double z = evaluate();
        E::component(b[p], k) -= z;
        // With a matrix a triangle costs 3N(1 + 3N) runs of the body, 42 for N = 2; with reused
        // factors only 3N, here 6.
        if (m) {
          for (int mm = 0; mm < N; ++mm)
            for (int r = 0; r < 3; ++r) {
              const int w = g.number(tr.v[r]);
              u[mm]->values[w] = 1;
              const double val = evaluate();
              E::at((*m)(p, w), k, mm) += val - z;
              // Back to zero before the next probe, or the contributions of two hat functions
              // would mix.
              u[mm]->values[w] = 0;
            }
        }
        v[k]->values[p] = 0;
      }
    }
  }
}

// The same for pairs in any spaces, pair k numbered after the degrees of freedom of the pairs before
// it, each degree of freedom probed at its support point in every triangle holding it.
void probeSpaces(Analyser& a, const Grid& g, std::span<CTab* const> u, std::span<CTab* const> v, Iden* form,
                 const Instr* body, const std::vector<int>& offset, SparseMatrix<double>* m, std::vector<double>& b) {
  ContextScope scope(a, const_cast<Grid*>(&g));
  const int n = int(u.size());
  for (int k = 0; k < n; ++k) {
    std::fill_n(u[k]->values.cc, u[k]->values.size, 0.0);
    std::fill_n(v[k]->values.cc, v[k]->values.size, 0.0);
  }
  const double* value = form->numberStorage();
  for (int t = 0; t < g.nt; ++t) {
    const GridTriangle& tr = g.t[t];
    for (int k = 0; k < n; ++k) {
      const Element& e = *v[k]->element;
      const LocalDofs rows = v[k]->space().dofs(t);
      for (int j = 0; j < rows.count; ++j) {
        const std::array<double, 3>& l = e.nodes[j];
        // The degrees of freedom at vertices come first, perVertex to a corner: with perVertex 2,
        // j = 3 is corner 1. With perVertex 0 the test fails for every j, so the division is not
        // reached.
        const bool atVertex = j < 3 * e.perVertex;
        const int corner = atVertex ? j / e.perVertex : -1;
        const GridVertex* p = atVertex ? tr.v[corner] : nullptr;
        const double x = l[0] * tr.v[0]->x + l[1] * tr.v[1]->x + l[2] * tr.v[2]->x;
        const double y = l[0] * tr.v[0]->y + l[1] * tr.v[1]->y + l[2] * tr.v[2]->y;
        auto evaluate = [&] {
          // A vertex supplies its own coordinates, label and number; any other node passes the
          // interpolated point, the triangle's label and -1 for number and corner.
          a.SetPoint(1, p ? p->x : x, p ? p->y : y, p ? p->where : tr.where, l.data(), p ? g.number(p) : -1,
                     atVertex ? corner : -1, t);
          body->execute();
          return *value;
        };
        v[k]->values[rows[j]] = 1;
        const double z = evaluate();
        b[offset[k] + rows[j]] -= z;
        for (int mm = 0; m && mm < n; ++mm) {
          const LocalDofs cols = u[mm]->space().dofs(t);
          // Unknowns that vanish at this point are probed too, since the body may use their
          // derivatives.
          for (const int c : cols) {
            u[mm]->values[c] = 1;
            (*m)(offset[k] + rows[j], offset[mm] + c) += evaluate() - z;
            u[mm]->values[c] = 0;
          }
        }
        v[k]->values[rows[j]] = 0;
      }
    }
  }
}

}  // namespace

template <int N>
void Ivarsolve<N>::solveInSpaces(Grid& g, KeptMatrix& kept, int mode) const {
  std::vector<Space> spaces;
  // offset[k] is where pair k begins and the last entry is the total: spaces of 10 and 4 unknowns
  // give {0, 10, 14}.
  std::vector<int> offset{0};
  for (int k = 0; k < N; ++k) {
    // One space per pair numbers both the rows (test function) and the columns (unknown), so the
    // two must share an element.
    if (u[k]->element != v[k]->element)
      throw ErrorExec(Chaine(" varsolve: an unknown and its test function must be arrays of the same kind"));
    spaces.emplace_back(g, *u[k]->element);
    offset.push_back(offset.back() + spaces.back().size());
  }
  SparsePattern graph = systemPattern(spaces);
  if (mode < 0 && (kept.pairs != N || !kept.fits(graph, 1)))
    throw ErrorExec(Chaine("Can't re-use a matrix with different size "));
  if (engine::captureMatrix)
    throw ErrorExec(Chaine(" getMatrix: the matrix of a system with unknowns outside P1 has no profile layout"));
  // Holds the right-hand side first, then the solution that overwrites it.
  std::vector<double> x(std::size_t(offset.back()), 0.0);
  std::unique_ptr<SparseMatrix<double>> m;
  if (mode >= 0) m = std::make_unique<SparseMatrix<double>>(graph);
  probeSpaces(a, g, u, v, name, body, offset, m.get(), x);
  std::unique_ptr<LinearSystem> fresh;
  const LinearSystem* s = kept.get();
  if (mode >= 0) {
    fresh = std::make_unique<LinearSystem>(std::move(*m), 1, std::vector<char>(x.size(), 0), mode == build);
    s = fresh.get();
  }
  s->solve(x, nullptr);
  if (mode >= 0) traceVarsolvePivot(s->solver().smallestPivot());
  traceVarsolveIterations(s->solver().iterations());
  for (int k = 0; k < N; ++k) std::copy_n(x.data() + offset[k], spaces[k].size(), u[k]->values.cc);
  // s points into fresh or kept, so factors are stored or released only after its last use. The
  // graph goes with them for the size check of a later reuse.
  if (mode == build) kept.keep(std::move(fresh), std::move(graph), N);
  if (mode == reuseLast) kept.clear();
}

template <int N>
void Ivarsolve<N>::execute() const {
  if (mesh) a.activeMesh = &statementGrid(mesh);
  if (!a.activeMesh) throw ErrorExec(Chaine(" The mesh of this statement has not been built"));
  Grid& g = *a.activeMesh;
  // Attached before probing, which writes the values by the numbering of g.
  for (int k = 0; k < N; ++k) {
    u[k]->attach(&g);
    v[k]->attach(&g);
  }
  const Mode mode = modeOf(flag);
  KeptMatrix& kept = keptMatrixOf(name);
  if (mode < 0 && kept.empty()) throw ErrorExec(Chaine(" Matrix does not exist "));
  // One pair outside P1 sends all pairs to the general path. Past this line both arrays of each
  // pair are P1, so no check that they match is needed.
  for (int k = 0; k < N; ++k)
    if (u[k]->element != &Element::p1() || v[k]->element != &Element::p1()) return solveInSpaces(g, kept, mode);
  SparsePattern graph = Space(g, Element::p1()).pattern();
  // Factors of another mesh would be read outside the new right-hand side.
  if (mode < 0 && (kept.pairs != N || !kept.fits(graph, N)))
    throw ErrorExec(Chaine("Can't re-use a matrix with different size "));
  SystemVector<N> b(g.nv);
  // Stays null when factors are reused, which tells probe to skip the matrix.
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
  // Unknowns are interleaved by vertex here, unlike in solveInSpaces: with N = 2, component 1 of
  // vertex 3 is x[7].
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

// The header declares these instantiations extern, so a further N needs a line both there and
// here.
template class Ivarsolve<1>;
template class Ivarsolve<2>;
template class Ivarsolve<3>;
