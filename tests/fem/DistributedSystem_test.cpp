// A system spread over processes, each a thread here: processes that share a dense direct solver
// must give the answer of the serial system, whatever their number, with the conditions imposed
// and the symmetry seen without looking at the other processes' rows.
#include <barrier>
#include <cmath>
#include <cstring>
#include <thread>

#include "GridFixtures.h"
#include "fem/Assembly.h"
#include "fem/DistributedSystem.h"
#include "fem/LinearSystem.h"
#include "fem/OwnedSystemRows.h"

namespace {

// What the threads of one run share: a barrier and the blocks they exchange.
struct World {
  // The barrier counts one arrival per process, so size must equal the number of threads started.
  explicit World(int size) : size(size), barrier(size), flags(size), rows(size) {}
  int size;
  std::barrier<> barrier;
  std::vector<char> bytes;
  std::vector<double> doubles;
  // One int per process: threads write neighbouring entries at the same time, which the packed
  // bits of a vector<bool> would not allow.
  std::vector<int> flags;
  std::vector<engine::OwnedRows> rows;
  std::vector<double> rhs;
};

// Gathers every process's rows into one dense matrix, solved by Gaussian elimination with partial
// pivoting in every process.
class DenseSolver : public engine::DistributedSolver {
public:
  DenseSolver(int rank, World& w) : rank_(rank), w_(w) {}
  // Collective: the barrier waits for as many arrivals as there are processes. Each one publishes
  // its own rows, then builds the full matrix from all the slots, so every process ends with the
  // same dense_.
  void prepare(const engine::OwnedRows& a, bool symmetric) override {
    w_.rows[rank_] = a;
    symmetric_ = symmetric;
    w_.barrier.arrive_and_wait();
    n_ = a.size;
    dense_.assign(std::size_t(n_) * n_, 0);
    // r.first shifts a local row to its global number, while r.col is used as a global column as
    // it stands. Entries that no process stores stay 0.
    for (const engine::OwnedRows& r : w_.rows)
      for (int i = 0; i < r.count; ++i)
        for (int k = r.rowptr[i]; k < r.rowptr[i + 1]; ++k) dense_[std::size_t(r.first + i) * n_ + r.col[k]] = r.values[k];
    first_ = a.first;
    count_ = a.count;
    // Keeps a later prepare from overwriting a slot of rows while another thread still reads it.
    w_.barrier.arrive_and_wait();
  }
  void solve(const double* b, double* x) override {
    // Process 0 alone resizes the shared vector; the barrier after it makes sure that the others
    // write into storage already in place.
    if (rank_ == 0) w_.rhs.assign(std::size_t(n_), 0);
    w_.barrier.arrive_and_wait();
    // The blocks are written without a lock, so the ranges first_ to first_ + count_ - 1 of two
    // processes must not overlap.
    std::copy_n(b, count_, w_.rhs.begin() + first_);
    w_.barrier.arrive_and_wait();
    // Elimination overwrites its input, so it runs on private copies and dense_ stays good for
    // another solve. The barrier that follows stops process 0 from resetting rhs for a next solve
    // while others still copy it.
    std::vector<double> m = dense_, v = w_.rhs;
    w_.barrier.arrive_and_wait();
    for (int c = 0; c < n_; ++c) {
      int p = c;
      // Picks the largest entry in size on or below the diagonal: with 2, -5 and 3 in column c,
      // the row of -5 is swapped up. This keeps the factors f at most 1 in size.
      for (int r = c + 1; r < n_; ++r)
        if (std::fabs(m[std::size_t(r) * n_ + c]) > std::fabs(m[std::size_t(p) * n_ + c])) p = r;
      for (int k = 0; k < n_; ++k) std::swap(m[std::size_t(c) * n_ + k], m[std::size_t(p) * n_ + k]);
      std::swap(v[c], v[p]);
      for (int r = c + 1; r < n_; ++r) {
        const double f = m[std::size_t(r) * n_ + c] / m[std::size_t(c) * n_ + c];
        for (int k = c; k < n_; ++k) m[std::size_t(r) * n_ + k] -= f * m[std::size_t(c) * n_ + k];
        v[r] -= f * v[c];
      }
    }
    // Runs from the last row upwards, because row c needs the values v[k] already solved for k >
    // c.
    for (int c = n_ - 1; c >= 0; --c) {
      for (int k = c + 1; k < n_; ++k) v[c] -= m[std::size_t(c) * n_ + k] * v[k];
      v[c] /= m[std::size_t(c) * n_ + c];
    }
    std::copy_n(v.begin() + first_, count_, x);
  }
  int iterations() const override { return 0; }
  double residual() const override { return 0; }

  bool symmetric_ = false;

private:
  int rank_;
  World& w_;
  std::vector<double> dense_;
  int n_ = 0, first_ = 0, count_ = 0;
};

// Methods that wait on the barrier are collective: the threads must call them in the same order,
// or one waits for arrivals that belong to another call. Data passes through the buffers of World,
// written before one barrier and read after it; the last barrier of a call frees the buffer for
// the next one.
class ThreadProcesses : public engine::Processes {
public:
  ThreadProcesses(int rank, World& w) : rank_(rank), w_(w) {}
  int rank() const override { return rank_; }
  int size() const override { return w_.size; }
  // Process 0 is the source and sizes the buffer, so the others must pass the same n for their
  // memcpy to stay inside it.
  void broadcast(void* bytes, std::size_t n) const override {
    if (rank_ == 0) w_.bytes.assign(static_cast<char*>(bytes), static_cast<char*>(bytes) + n);
    w_.barrier.arrive_and_wait();
    if (rank_ != 0) std::memcpy(bytes, w_.bytes.data(), n);
    w_.barrier.arrive_and_wait();
  }
  // offsets has one entry more than there are processes. With offsets {0, 2, 3, 6}, process 2
  // copies its 3 values to entries 3 to 5, and every process receives all 6.
  void gather(const double* mine, const std::vector<int>& offsets, double* all) const override {
    if (rank_ == 0) w_.doubles.assign(std::size_t(offsets.back()), 0);
    w_.barrier.arrive_and_wait();
    std::copy(mine, mine + offsets[rank_ + 1] - offsets[rank_], w_.doubles.begin() + offsets[rank_]);
    w_.barrier.arrive_and_wait();
    std::copy(w_.doubles.begin(), w_.doubles.end(), all);
    w_.barrier.arrive_and_wait();
  }
  bool everyone(bool yes) const override {
    w_.flags[rank_] = yes;
    w_.barrier.arrive_and_wait();
    bool all = true;
    for (int f : w_.flags) all = all && f;
    w_.barrier.arrive_and_wait();
    return all;
  }
  std::unique_ptr<engine::DistributedSolver> newSolver() const override {
    auto s = std::make_unique<DenseSolver>(rank_, w_);
    solver = s.get();
    return s;
  }
  mutable DenseSolver* solver = nullptr;

private:
  int rank_;
  World& w_;
};

// The lattice square [0, k-1]^2, every hull side labelled 1.
std::unique_ptr<Grid> Square(int k) {
  auto g = GridOf(KernelMesh(LatticePoints(k)));
  g->prepare(1);
  return g;
}

void Fill(A<double>& c, const SolveWork& w, int places, int q, int u, double value) {
  for (int p = 0; p < places; ++p) c[w.coef(p, q, u)] = value;
}

// The problems: coefficients and conditions set on w, symmetric whether their matrix is.
struct Problem {
  const char* name;
  int n;
  bool symmetric;
  std::function<void(const Grid&, SolveWork&)> set;
};

// Dirichlet values x + 2y on the vertices of the hull's bottom side (y = 0), for every unknown.
void bottomDirichlet(const Grid& g, SolveWork& w) {
  for (int p = 0; p < g.nv; ++p)
    if (g.v[p].y == 0)
      for (int q = 0; q < w.n; ++q) {
        w.constrained[w.vec(p, q)] = 1;
        // With y = 0 the value comes to x + q: at (3, 0), unknown 1 gets 4.
        w.dirichlet[w.vec(p, q)] = g.v[p].x + 2 * g.v[p].y + q;
      }
}

void rightHandSide1(const Grid& g, SolveWork& w) {
  // The value changes with edge and unknown, so an entry summed into the wrong row alters the
  // solution: edge 10, unknown 1 gives 1 + 1 + 1 = 3.
  for (int l = 0; l < g.ne; ++l)
    for (int q = 0; q < w.n; ++q) w.fmid[w.vec(l, q)] = 1 + q + 0.1 * l;
}

// The right-hand side by scalar unknowns: whole, or the rows that s owns.
template <int N>
std::vector<double> Rhs(const Grid& g, const SolveWork& w, const DistributedSystem* s = nullptr) {
  const SystemVector<N> rhs = s ? rightHandSide<N>(P1Space(g), w, -1, *s) : rightHandSide<N>(P1Space(g), w, -1);
  // Full length even when s is given, so both cases can be indexed alike by w.vec.
  std::vector<double> b(std::size_t(g.nv) * N);
  for (int p = 0; p < g.nv; ++p)
    for (int q = 0; q < N; ++q) b[w.vec(p, q)] = SystemEntry<N>::component(rhs[p], q);
  return b;
}

// The solution over `size` threads, each one's whole solution checked against the serial one.
template <int N>
void ExpectAsSerial(const Problem& c, const Grid& g, const SolveWork& w, int size) {
  const Space space = P1Space(g);
  const SparsePattern graph = space.pattern();
  SystemMatrix<N> whole(graph);
  assembleElements<N>(whole, space, w);
  assembleRobin<N>(whole, space, w, -1);
  const std::vector<char> constrained(w.constrained.cc, w.constrained.cc + w.constrained.size);
  const LinearSystem serial(scalarMatrix<N>(std::move(whole)), N, constrained);
  // solve works in place: expected goes in as the right-hand side and comes out as the solution.
  std::vector<double> expected = Rhs<N>(g, w);
  serial.solve(expected, w.dirichlet.cc);

  World world(size);
  std::vector<std::vector<double>> got(size);
  std::vector<int> symmetric(size);
  std::vector<std::thread> threads;
  // r is captured by value because the loop changes it while threads run. The rest is shared by
  // reference; got and symmetric are written at index r only, so they need no lock.
  for (int r = 0; r < size; ++r)
    threads.emplace_back([&, r] {
      const ThreadProcesses processes(r, world);
      auto partition = VertexPartition::ofProcesses(graph, processes);
      OwnedSystemRows<N> m(graph, partition, r);
      assembleElements<N>(m, space, w);
      assembleRobin<N>(m, space, w, -1);
      const DistributedSystem s(std::move(m), std::move(partition), constrained, processes);
      symmetric[r] = s.symmetric();
      got[r] = Rhs<N>(g, w, &s);
      s.solve(got[r], w.dirichlet.cc);
    });
  // The checks wait for the join: an ASSERT returning early inside one process would leave the
  // others stuck at a barrier.
  for (std::thread& t : threads) t.join();
  for (int r = 0; r < size; ++r) {
    EXPECT_EQ(bool(symmetric[r]), c.symmetric) << c.name << " on " << size << ", process " << r;
    ASSERT_EQ(got[r].size(), expected.size());
    // Relative for large values and absolute near 0: an expected 4 allows a difference of 5e-9.
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_NEAR(got[r][i], expected[i], 1e-9 * (1 + std::fabs(expected[i])))
          << c.name << " on " << size << ", process " << r << ", unknown " << i;
  }
}

TEST(DistributedSystem, SolvesAsTheSerialSystemOnAnyNumberOfProcesses) {
  // The 49 vertices are not divisible by 2, 3 or 5, so the parts cannot all be equal.
  auto g = Square(7);
  const std::vector<Problem> problems = {
      {"Poisson, Dirichlet on one side, Neumann on the others", 1, true,
       [](const Grid& g, SolveWork& w) {
         Fill(w.clap, w, g.nt, 0, 0, -1);
         bottomDirichlet(g, w);
         rightHandSide1(g, w);
       }},
      {"a first-order term", 1, false,
       [](const Grid& g, SolveWork& w) {
         Fill(w.clap, w, g.nt, 0, 0, -1);
         Fill(w.cdx, w, g.nt, 0, 0, 0.7);
         bottomDirichlet(g, w);
         rightHandSide1(g, w);
       }},
      {"mass and Robin terms, no Dirichlet condition", 1, true,
       [](const Grid& g, SolveWork& w) {
         // With no Dirichlet condition, the second-order term alone would leave the solution free
         // up to a constant; the mass and Robin terms fix it.
         Fill(w.clap, w, g.nt, 0, 0, -1);
         Fill(w.cmass, w, g.nt, 0, 0, 2);
         Fill(w.crobin, w, g.ne, 0, 0, 3);
         rightHandSide1(g, w);
       }},
      {"two unknowns coupled one way", 2, false,
       [](const Grid& g, SolveWork& w) {
         Fill(w.clap, w, g.nt, 0, 0, -1);
         Fill(w.clap, w, g.nt, 1, 1, -2);
         // Only the pair (1, 0) is coupled, with nothing at (0, 1), which is what makes the matrix
         // unsymmetric.
         Fill(w.cmass, w, g.nt, 1, 0, 3);
         bottomDirichlet(g, w);
         rightHandSide1(g, w);
       }},
      {"two unknowns coupled both ways alike", 2, true,
       [](const Grid& g, SolveWork& w) {
         Fill(w.clap, w, g.nt, 0, 0, -1);
         Fill(w.clap, w, g.nt, 1, 1, -1);
         Fill(w.cmass, w, g.nt, 0, 1, 0.5);
         Fill(w.cmass, w, g.nt, 1, 0, 0.5);
         Fill(w.cmass, w, g.nt, 0, 0, 2);
         Fill(w.cmass, w, g.nt, 1, 1, 2);
         bottomDirichlet(g, w);
         rightHandSide1(g, w);
       }},
  };
  for (const Problem& c : problems) {
    // Fresh for each problem, so no coefficient or condition carries over from the one before.
    SolveWork w(*g, c.n);
    c.set(*g, w);
    for (int size : {1, 2, 3, 5}) {
      if (c.n == 1)
        ExpectAsSerial<1>(c, *g, w, size);
      else
        ExpectAsSerial<2>(c, *g, w, size);
    }
  }
}

// The partition numbers each part's vertices as a block, in their own order.
TEST(VertexPartition, NumbersEachPartAsABlock) {
  // Part 0 holds vertices 1 and 3, numbered 0 and 1; part 1 holds vertex 2, numbered 2; part 2
  // holds 0, 4 and 5, numbered 3 to 5.
  const VertexPartition p({2, 0, 1, 0, 2, 2}, 3);
  EXPECT_EQ(p.first, (std::vector<int>{0, 2, 3, 6}));
  EXPECT_EQ(p.number, (std::vector<int>{3, 0, 2, 1, 4, 5}));
  auto g = Square(9);
  const std::vector<int> parts = VertexPartition::balancedParts(P1Pattern(*g), 4);
  std::vector<int> count(4);
  // at throws if a part lies outside 0 to 3.
  for (int r : parts) ++count.at(r);
  // For 81 vertices the mean is 20.25 and the margin 8.1, so counts from 13 to 28 pass.
  for (int c : count) EXPECT_NEAR(c, g->nv / 4.0, 0.1 * g->nv) << "parts of about equal size";
}

}  // namespace
