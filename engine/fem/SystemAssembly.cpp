/*
 * Builds the linear system of several coupled unknowns on one grid. Triangle integrals go straight
 * into rhs and matrix, Robin terms wait in robin_ until finish() adds them, and Dirichlet
 * conditions only fill constrained and value, leaving the equations untouched. Coefficients depend
 * on position, so the source is moved to a sample point before its values are read.
 */
#include "fem/SystemAssembly.h"

#include <algorithm>

#include "core/interrupt.h"
#include "fem/Grid.h"
#include "fem/SolveWork.h"
#include "fem/Quadrature.h"

namespace {

// Shape values and gradients of one space at one point of a triangle.
struct Basis {
  double phi[Element::kMaxLocal], dx[Element::kMaxLocal], dy[Element::kMaxLocal];
  Basis(const Element& e, const BarycentricGradients& g, const double lambda[3]) {
    e.shape(lambda, phi);
    e.gradients(g, lambda, dx, dy);
  }
};

bool listed(std::span<const int> labels, int label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

SamplePoint pointIn(const GridTriangle& t, int triangle, const double lambda[3]) {
  SamplePoint p{0, 0, 0, t.where, {lambda[0], lambda[1], lambda[2]}, -1, -1, triangle};
  for (int i = 0; i < 3; ++i) {
    p.x += lambda[i] * t.v[i]->x;
    p.y += lambda[i] * t.v[i]->y;
  }
  return p;
}

}  // namespace

// spaces_ is declared before offset_ and pattern_, so it is already filled when their initialisers
// read it. The matrix copies pattern_, so positions found in one are valid in the other.
SystemAssembly::SystemAssembly(std::vector<Space> spaces, bool withMatrix)
    : spaces_(std::move(spaces)), offset_(spaces_.size() + 1, 0), pattern_(systemPattern(spaces_)), degree_(0) {
  for (std::size_t q = 0; q < spaces_.size(); ++q) {
    // Spaces of 9 and 4 degrees of freedom give offsets 0, 9 and 13, the last being the size of
    // the system.
    offset_[q + 1] = offset_[q] + spaces_[q].size();
    // Two P2 functions and a linear coefficient multiply to degree 2 + 2 + 1 = 5.
    degree_ = std::max(degree_, 2 * spaces_[q].element().degree + 1);
  }
  if (withMatrix) matrix = std::make_unique<SparseMatrix<double>>(pattern_);
  rhs.assign(std::size_t(size()), 0);
  constrained.assign(std::size_t(size()), 0);
  value.assign(std::size_t(size()), 0);
}

// Second-order terms are integrated by parts: they enter as products of first derivatives with a
// minus sign. Contributions are summed, so a second call for the same equation adds to the first.
void SystemAssembly::addEquation(int q, CoefficientSource& c) {
  const Grid& g = spaces_[q].grid();
  const int n = unknowns();
  const TriangleRule& rule = TriangleRule::ofDegree(degree_);
  // The element matrices of the triangle, one per unknown, added to the matrix once.
  std::vector<double> local(std::size_t(n) * Element::kMaxLocal * Element::kMaxLocal);
  std::vector<char> coupled(static_cast<std::size_t>(n));
  for (int k = 0; k < g.nt; ++k) {
    engine::checkInterrupt();
    const GridTriangle& t = g.t[k];
    const BarycentricGradients grad = barycentricGradients(t);
    const LocalDofs rows = spaces_[q].dofs(k);
    std::fill(local.begin(), local.end(), 0.0);
    std::fill(coupled.begin(), coupled.end(), 0);
    for (const TrianglePoint& r : rule.points) {
      c.moveTo(pointIn(t, k, r.lambda));
      const double w = r.weight * t.area;
      const Basis test(spaces_[q].element(), grad, r.lambda);
      const double f = c.value(0, Term::rhs);
      for (int i = 0; i < rows.count; ++i) rhs[offset_[q] + rows[i]] += w * f * test.phi[i];
      if (!matrix) continue;
      for (int u = 0; u < n; ++u) {
        auto s = [&](Term::Op op) { return c.value(u, op); };
        const double mass = s(Term::self), cx = s(Term::dx), cy = s(Term::dy), lap = s(Term::laplace);
        // laplace counts as both dxx and dyy: with laplace 1 and dxx 2, xx is 3 and yy is 1.
        const double xx = lap + s(Term::dxx), yy = lap + s(Term::dyy), xy = s(Term::dxy), yx = s(Term::dyx);
        if (mass == 0 && cx == 0 && cy == 0 && xx == 0 && yy == 0 && xy == 0 && yx == 0) continue;
        coupled[u] = 1;
        const Basis trial(spaces_[u].element(), grad, r.lambda);
        const int m = spaces_[u].element().count();
        double* e = local.data() + std::size_t(u) * Element::kMaxLocal * Element::kMaxLocal;
        // Products of a test and a trial function first: a symmetric operator gives a symmetric
        // matrix to the last bit.
        for (int i = 0; i < rows.count; ++i)
          for (int j = 0; j < m; ++j)
            e[i * Element::kMaxLocal + j] +=
                w * (mass * (trial.phi[j] * test.phi[i]) + (cx * trial.dx[j] + cy * trial.dy[j]) * test.phi[i] -
                     xx * (trial.dx[j] * test.dx[i]) - yy * (trial.dy[j] * test.dy[i]) -
                     (xy * (trial.dy[j] * test.dx[i]) + yx * (trial.dx[j] * test.dy[i])));
      }
    }
    // Each matrix access searches a row of the pattern, hence one insertion per triangle instead
    // of one per quadrature point.
    for (int u = 0; u < n; ++u) {
      if (!coupled[u]) continue;
      const LocalDofs cols = spaces_[u].dofs(k);
      const double* e = local.data() + std::size_t(u) * Element::kMaxLocal * Element::kMaxLocal;
      for (int i = 0; i < rows.count; ++i)
        for (int j = 0; j < cols.count; ++j)
          (*matrix)(offset_[q] + rows[i], offset_[u] + cols[j]) += e[i * Element::kMaxLocal + j];
    }
  }
}

// The terms are kept per equation and edge instead of being summed at once: a replaced condition
// could not be taken out of rhs and matrix again.
void SystemAssembly::addRobin(int q, std::span<const int> labels, CoefficientSource& c) {
  const Grid& g = spaces_[q].grid();
  const int n = unknowns();
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    const BarycentricGradients grad = barycentricGradients(t);
    for (int j = 0; j < 3; ++j) {
      // Side b faces corner b and joins corner j to corner a: for j = 2, a is 0 and b is 1. So
      // lambda[b] stays 0 along it.
      const int a = (j + 1) % 3, b = (j + 2) % 3;
      const GridEdge& e = *t.e[b];
      // Seen once, from the triangle that orients its normal.
      if (e.owner() != &t || !listed(labels, e.where)) continue;
      // Edge numbers are below g.ne, so the key is unique: with 100 edges, equation 1 on edge 7
      // gets 107.
      EdgeTerms& terms = robin_[long(q) * g.ne + g.number(&e)];
      terms = EdgeTerms{};
      const LocalDofs rows = spaces_[q].dofs(k);
      for (const SegmentPoint& r : SegmentRule::ofDegree(degree_).points) {
        double lambda[3] = {0, 0, 0};
        lambda[j] = r.lambda[0];
        lambda[a] = r.lambda[1];
        SamplePoint p = pointIn(t, k, lambda);
        p.onTriangle = 1;
        p.label = e.where;
        p.edgeCode = 10 * j + a + 10;
        c.moveTo(p);
        const double flux = requireFlux(c.value(q, Term::dnu));
        const double w = r.weight * e.length;
        const Basis test(spaces_[q].element(), grad, lambda);
        // The condition is divided by its dnu coefficient: 2 dnu(u) + 4 u = 6 gives f = 3 and
        // robin = 2.
        const double f = c.value(0, Term::rhs) / flux;
        for (int i = 0; i < rows.count; ++i) terms.rhs.emplace_back(offset_[q] + rows[i], w * f * test.phi[i]);
        if (!matrix) continue;
        for (int u = 0; u < n; ++u) {
          const double robin = c.value(u, Term::self) / flux;
          if (robin == 0) continue;
          const Basis trial(spaces_[u].element(), grad, lambda);
          const LocalDofs cols = spaces_[u].dofs(k);
          for (int i = 0; i < rows.count; ++i)
            for (int m = 0; m < cols.count; ++m)
              terms.matrix.emplace_back(pattern_.find(offset_[q] + rows[i], offset_[u] + cols[m]),
                                        w * robin * trial.phi[m] * test.phi[i]);
        }
      }
    }
  }
}

void SystemAssembly::finish() {
  for (const auto& [edge, terms] : robin_) {
    for (const auto& [at, v] : terms.rhs) rhs[at] += v;
    if (matrix)
      for (const auto& [at, v] : terms.matrix) matrix->values[at] += v;
  }
  // Emptied so that a second call adds nothing twice.
  robin_.clear();
}

void SystemAssembly::addDirichlet(int q, std::span<const int> labels, CoefficientSource& c) {
  const Space& s = spaces_[q];
  const Grid& g = s.grid();
  const Element& el = s.element();
  // Solves self * u = rhs for the value: 2 u = 6 holds u at 3. A later condition on the same
  // degree of freedom overwrites it.
  auto impose = [&](int dof, const SamplePoint& p) {
    c.moveTo(p);
    const double self = requireSelf(c.value(q, Term::self));
    value[offset_[q] + dof] = c.value(0, Term::rhs) / self;
    constrained[offset_[q] + dof] = 1;
  };
  // Finds the first of the vertex's own labels that the statement lists, or the end of labelsOf(p)
  // when there is none. The coefficients are read under that label.
  const auto held = [&](int p) {
    const std::span<const int> own = g.labelsOf(p);
    return std::find_first_of(own.begin(), own.end(), labels.begin(), labels.end());
  };
  for (int p = 0; p < g.nv && el.perVertex; ++p) {
    const GridVertex& v = g.v[p];
    // Every label of the vertex counts: a corner takes the conditions of both of its sides.
    const auto label = held(p);
    if (label == g.labelsOf(p).end()) continue;
    for (int j = 0; j < el.perVertex; ++j) impose(p * el.perVertex + j, SamplePoint{0, v.x, v.y, *label, {}, p, -1, -1});
  }
  for (int l = 0; l < g.ne && el.perEdge; ++l) {
    const GridEdge& e = g.e[l];
    if (!e.where || !listed(labels, e.where)) continue;
    const LocalDofs d = s.dofs(e);
    // The ends too: on a mesh whose labels came with its vertices, an end of the side may carry
    // another label, and the side would be held at its middle only.
    for (int j = 0; j < d.count; ++j) {
      // With one degree of freedom per vertex and one per edge, j = 0 is the in end, 1 the out end
      // and 2 the interior, marked -1.
      const int vertex = j < el.perVertex ? g.number(e.in) : j < 2 * el.perVertex ? g.number(e.out) : -1;
      // The loop over vertices has already held this end under its own label; imposing it again
      // would overwrite that value.
      if (vertex >= 0 && held(vertex) != g.labelsOf(vertex).end()) continue;
      const std::array<double, 2> at = s.point(d[j]);
      impose(d[j], SamplePoint{0, at[0], at[1], e.where, {}, vertex, -1, -1});
    }
  }
}
