/*
 * Builds the P1 linear system from coefficients already sampled in SolveWork. Two shared loops,
 * over triangles and over edges, ask a target through wants which places it needs and hand it
 * blocks through add, so the whole matrix and one process's rows get the same arithmetic. On a
 * whole matrix the element pass must precede the Robin pass, because it clears the entries.
 */
#include "fem/Assembly.h"

#include <algorithm>
#include <cmath>

#include "fem/DistributedSystem.h"
#include "fem/Grid.h"
#include "fem/OwnedSystemRows.h"
#include "fem/Space.h"
#include "core/interrupt.h"

namespace {

constexpr int kPrefetchAhead = 16;

// The whole matrix as a target of the element loops.
template <int N>
struct WholeMatrix {
  SystemMatrix<N>& m;
  bool wants(const LocalDofs&) const { return true; }
  void add(int i, int j, const typename SystemEntry<N>::Mat& e) { m(i, j) += e; }
};

// Adds the element matrix of every triangle whose degrees of freedom the target wants.
template <int N, class Target>
void addElements(Target& m, const Space& space, const SolveWork& w) {
  using E = SystemEntry<N>;
  const Grid& g = space.grid();
  using Mat = typename E::Mat;
  for (int k = 0; k < g.nt; ++k) {
    // An interrupt throws from here and leaves the target partly filled.
    engine::checkInterrupt();
    // The corners of a triangle further on, out of order in memory: fetched while this one is added.
    if (k + kPrefetchAhead < g.nt)
      for (const GridVertex* p : g.t[k + kPrefetchAhead].v) __builtin_prefetch(p);
    const LocalDofs corner = space.dofs(k);
    if (!m.wants(corner)) continue;
    const GridTriangle& t = g.t[k];
    const double area = t.area;
    // These are indexed by triangle, so each coefficient is constant in the integrals below.
    const Mat mass = E::block(w.cmass.cc, k), lap = E::block(w.clap.cc, k), dx = E::block(w.cdx.cc, k),
              dy = E::block(w.cdy.cc, k), aniso = E::block(w.caniso.cc, k), dxy = E::block(w.cdxy.cc, k),
              dyx = E::block(w.cdyx.cc, k);
    const BarycentricGradients grad = barycentricGradients(t);
    const double* phx = grad.dx;
    const double* phy = grad.dy;
    // j is the trial function (column), i the test function (row). A basis function integrates to
    // area / 3, the 0.5 / 1.5 of the first-order terms; mass gets 0.125 / 1.5, a twelfth of the
    // area.
    for (int j = 0; j < 3; ++j) {
      // Zero-order and first-order parts do not depend on the test function.
      const Mat low =
          E::scaled(E::scaled(dy, 0.5 * phy[j]) + E::scaled(dx, 0.5 * phx[j]) + E::scaled(mass, 0.125),
                    area / 1.5);
      for (int i = 0; i < 3; ++i) {
        // Integration by parts moves one derivative of the second-order terms onto test function
        // i, hence the minus signs.
        Mat e = low - E::scaled(lap, area * (phx[j] * phx[i] + phy[j] * phy[i])) -
                E::scaled(aniso, area * (phx[j] * phx[i] - phy[j] * phy[i])) -
                E::scaled(dxy, area * phy[j] * phx[i]) - E::scaled(dyx, area * phx[j] * phy[i]);
        // The P1 mass integral is area / 6 on the diagonal and area / 12 off it, so the diagonal
        // takes a second twelfth.
        if (i == j) e = e + E::scaled(mass, area / 12);
        m.add(corner[i], corner[j], e);
      }
    }
  }
}

template <int N, class Target>
void addRobin(Target& m, const Space& space, const SolveWork& w, int label) {
  using E = SystemEntry<N>;
  const Grid& g = space.grid();
  for (int l = 0; l < g.ne; ++l) {
    const GridEdge& e = g.e[l];
    if (!boundaryMatches(e.where, label)) continue;
    const LocalDofs ends = space.dofs(e);
    if (!m.wants(ends)) continue;
    // Indexed by edge, not triangle. Length 2 and crobin 3 give 1.5 in each of the four entries, 6
    // in total: the coefficient times the length.
    const typename E::Mat r = E::scaled(E::block(w.crobin.cc, l), e.length * 0.25);
    const int a = ends[0], b = ends[1];
    m.add(a, a, r);
    m.add(b, b, r);
    m.add(a, b, r);
    m.add(b, a, r);
  }
}

}  // namespace

template <int N>
void assembleElements(SystemMatrix<N>& m, const Space& space, const SolveWork& w) {
  std::fill(m.values.begin(), m.values.end(), typename SystemEntry<N>::Mat{});
  WholeMatrix<N> whole{m};
  addElements<N>(whole, space, w);
}

template <int N>
void assembleRobin(SystemMatrix<N>& m, const Space& space, const SolveWork& w, int label) {
  WholeMatrix<N> whole{m};
  addRobin<N>(whole, space, w, label);
}

template <int N>
void assembleElements(OwnedSystemRows<N>& m, const Space& space, const SolveWork& w) {
  // Nothing is cleared here, unlike in the whole-matrix overload.
  addElements<N>(m, space, w);
}

template <int N>
void assembleRobin(OwnedSystemRows<N>& m, const Space& space, const SolveWork& w, int label) {
  addRobin<N>(m, space, w, label);
}

namespace {

// Every triangle and edge, for the right-hand side of the whole system.
struct EveryPlace {
  bool wants(const LocalDofs&) const { return true; }
};

template <int N, class Filter>
SystemVector<N> addRightHandSide(const Space& space, const SolveWork& w, int label, const Filter& f) {
  using E = SystemEntry<N>;
  using Vec = typename E::Vec;
  const Grid& g = space.grid();
  SystemVector<N> inside(space.size()), boundary(space.size());
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    const LocalDofs corner = space.dofs(k);
    if (!f.wants(corner)) continue;
    const double sixth = t.area / 6;
    for (int i = 0; i < 3; ++i) {
      // Edge i lies opposite corner i, so these two meet at the corner. Its basis function is 1/2
      // at their midpoints and 0 at the third; with weight area / 3 each counts area / 6.
      const Vec f1 = E::vector(w.fmid.cc, g.number(t.e[(i + 1) % 3]));
      const Vec f2 = E::vector(w.fmid.cc, g.number(t.e[(i + 2) % 3]));
      inside[corner[i]] += E::scaled(f1 + f2, sixth);
    }
  }
  // Each Gauss point weighs length / 2, and an end's basis function is (1 + d) / 2 at the nearer
  // point, (1 - d) / 2 at the farther. For length 4, ends[0] gets about 1.577 g1 + 0.423 g2.
  const double d = 1 / std::sqrt(3.0);
  for (int l = 0; l < g.ne; ++l) {
    const GridEdge& e = g.e[l];
    if (!boundaryMatches(e.where, label)) continue;
    const LocalDofs ends = space.dofs(e);
    if (!f.wants(ends)) continue;
    const Vec g1 = E::vector(w.gbnd1.cc, l), g2 = E::vector(w.gbnd2.cc, l);
    const double quarter = e.length / 4;
    boundary[ends[0]] += E::scaled(E::scaled(g1, 1 + d) + E::scaled(g2, 1 - d), quarter);
    boundary[ends[1]] += E::scaled(E::scaled(g2, 1 + d) + E::scaled(g1, 1 - d), quarter);
  }
  return inside + boundary;
}

}  // namespace

template <int N>
SystemVector<N> rightHandSide(const Space& space, const SolveWork& w, int label) {
  return addRightHandSide<N>(space, w, label, EveryPlace{});
}

template <int N>
SystemVector<N> rightHandSide(const Space& space, const SolveWork& w, int label, const DistributedSystem& s) {
  return addRightHandSide<N>(space, w, label, s);
}

template <int N>
SparseMatrix<double> scalarMatrix(SystemMatrix<N> m) {
  if constexpr (N == 1) {
    return m;
  } else {
    const SparsePattern& p = m.pattern;
    SparseMatrix<double> s(p.expanded(N));
    // Runs along scalar rows, not blocks: with N = 2, the first scalar row takes m[0], m[1] of
    // each block in the row, the second m[2], m[3]. The expanded pattern must list its entries in
    // this order.
    long at = 0;
    for (int i = 0; i < p.n; ++i)
      for (int q = 0; q < N; ++q)
        for (int k = p.rowptr[i]; k < p.rowptr[i + 1]; ++k)
          for (int r = 0; r < N; ++r) s.values[at++] = m.values[k].m[q * N + r];
    return s;
  }
}

// The template bodies are visible only here, so a caller can link only the sizes instantiated
// below.
#define VELMORA_ASSEMBLY(N)                                                                \
  template void assembleElements<N>(SystemMatrix<N>&, const Space&, const SolveWork&);     \
  template void assembleRobin<N>(SystemMatrix<N>&, const Space&, const SolveWork&, int);   \
  template void assembleElements<N>(OwnedSystemRows<N>&, const Space&, const SolveWork&);  \
  template void assembleRobin<N>(OwnedSystemRows<N>&, const Space&, const SolveWork&, int); \
  template SystemVector<N> rightHandSide<N>(const Space&, const SolveWork&, int);          \
  template SystemVector<N> rightHandSide<N>(const Space&, const SolveWork&, int, const DistributedSystem&); \
  template SparseMatrix<double> scalarMatrix<N>(SystemMatrix<N>);
VELMORA_ASSEMBLY(1)
VELMORA_ASSEMBLY(2)
VELMORA_ASSEMBLY(3)
VELMORA_ASSEMBLY(4)
VELMORA_ASSEMBLY(5)
#undef VELMORA_ASSEMBLY
