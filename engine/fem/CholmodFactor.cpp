#include "fem/CholmodFactor.h"

#include <suitesparse/cholmod.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/clerror.h"
#include "fem/BlasWorkspace.h"
#include "fem/OneThread.h"

namespace {

[[noreturn]] void outOfMemory() { throw ErrorMemory(Chaine("not enough memory to factorise the matrix")); }

using Long = SuiteSparse_long;

// CHOLMOD's two interfaces, by index type.
template <class Int>
struct Cholmod;

template <>
struct Cholmod<int> {
  static constexpr int itype = CHOLMOD_INT;
  static void start(cholmod_common* c) { cholmod_start(c); }
  static void finish(cholmod_common* c) { cholmod_finish(c); }
  static cholmod_factor* analyze(cholmod_sparse* a, cholmod_common* c) { return cholmod_analyze(a, c); }
  static int factorize(cholmod_sparse* a, cholmod_factor* f, cholmod_common* c) { return cholmod_factorize(a, f, c); }
  static cholmod_dense* solve(cholmod_factor* f, cholmod_dense* b, cholmod_common* c) {
    return cholmod_solve(CHOLMOD_A, f, b, c);
  }
  static void free(cholmod_factor** f, cholmod_common* c) { cholmod_free_factor(f, c); }
  static void free(cholmod_dense** d, cholmod_common* c) { cholmod_free_dense(d, c); }
};

template <>
struct Cholmod<Long> {
  static constexpr int itype = CHOLMOD_LONG;
  static void start(cholmod_common* c) { cholmod_l_start(c); }
  static void finish(cholmod_common* c) { cholmod_l_finish(c); }
  static cholmod_factor* analyze(cholmod_sparse* a, cholmod_common* c) { return cholmod_l_analyze(a, c); }
  static int factorize(cholmod_sparse* a, cholmod_factor* f, cholmod_common* c) { return cholmod_l_factorize(a, f, c); }
  static cholmod_dense* solve(cholmod_factor* f, cholmod_dense* b, cholmod_common* c) {
    return cholmod_l_solve(CHOLMOD_A, f, b, c);
  }
  static void free(cholmod_factor** f, cholmod_common* c) { cholmod_l_free_factor(f, c); }
  static void free(cholmod_dense** d, cholmod_common* c) { cholmod_l_free_dense(d, c); }
};

// The pattern's indices as the interface's: the arrays themselves for int, 64-bit copies otherwise.
template <class Int>
class Indices {
public:
  explicit Indices(const SparsePattern& p) {
    if constexpr (std::is_same_v<Int, int>) {
      rowptr_ = p.rowptr.data();
      col_ = p.col.data();
    } else {
      rowptrCopy_.assign(p.rowptr.begin(), p.rowptr.end());
      colCopy_.assign(p.col.begin(), p.col.end());
      rowptr_ = rowptrCopy_.data();
      col_ = colCopy_.data();
    }
  }
  Int* rowptr() const { return const_cast<Int*>(rowptr_); }
  Int* col() const { return const_cast<Int*>(col_); }

private:
  const Int* rowptr_;
  const Int* col_;
  std::vector<Int> rowptrCopy_, colCopy_;
};

template <class Int>
class Factor : public CholmodFactor {
  using Api = Cholmod<Int>;

public:
  Factor() {
    Api::start(&c_);
    c_.print = 0;
    c_.error_handler = nullptr;
    // The fill-reducing ordering is AMD's at every size. METIS's leaves 19 to 33 % fewer factor
    // entries (unit-disc Poisson, 10^5 to 4*10^6 unknowns) and 6 to 7 % less peak memory from
    // 5*10^5, but its ordering costs more than the smaller factor saves: analysis and factorisation
    // together take 1.45 to 2.4 times AMD's.
    c_.nmethods = 1;
    c_.method[0].ordering = CHOLMOD_AMD;
    c_.postorder = 1;
    c_.quick_return_if_not_posdef = 1;
  }
  ~Factor() override {
    if (factor_) Api::free(&factor_, &c_);
    Api::finish(&c_);
  }
  Factor(const Factor&) = delete;
  Factor& operator=(const Factor&) = delete;

  bool factorise(const SparseMatrix<double>& a) override {
    const OneThread one;
    const Indices<Int> indices(a.pattern);
    cholmod_sparse view = upperView(a, indices);
    analyse(view);
    const BlasWorkspace blas;
    if (!Api::factorize(&view, factor_, &c_) && c_.status == CHOLMOD_OUT_OF_MEMORY) outOfMemory();
    return c_.status == CHOLMOD_OK && takePivots(a);
  }

  void solve(std::vector<double>& b) const override {
    const OneThread one;
    const BlasWorkspace blas;
    cholmod_dense rhs{};
    rhs.nrow = rhs.nzmax = rhs.d = b.size();
    rhs.ncol = 1;
    rhs.x = b.data();
    rhs.xtype = CHOLMOD_REAL;
    rhs.dtype = CHOLMOD_DOUBLE;
    cholmod_dense* x = Api::solve(factor_, &rhs, &c_);
    if (!x) outOfMemory();
    std::copy_n(static_cast<double*>(x->x), b.size(), b.begin());
    Api::free(&x, &c_);
  }

private:
  // The rows of a symmetric matrix are its columns: the arrays are handed over as they are, and
  // CHOLMOD reads their upper triangle.
  static cholmod_sparse upperView(const SparseMatrix<double>& a, const Indices<Int>& indices) {
    cholmod_sparse s{};
    s.nrow = s.ncol = std::size_t(a.pattern.n);
    s.nzmax = a.values.size();
    s.p = indices.rowptr();
    s.i = indices.col();
    s.x = const_cast<double*>(a.values.data());
    s.stype = 1;
    s.itype = Api::itype;
    s.xtype = CHOLMOD_REAL;
    s.dtype = CHOLMOD_DOUBLE;
    s.sorted = 1;
    s.packed = 1;
    return s;
  }

  void analyse(cholmod_sparse& view) {
    factor_ = Api::analyze(&view, &c_);
    if (!factor_) outOfMemory();
    // The supernodal factorisation needs the BLAS's work space beside its factor and its largest
    // update matrix; without room for them, the simplicial one, which calls no BLAS.
    if (factor_->is_super && !BlasWorkspace().reserve((factor_->xsize + factor_->maxcsize) * sizeof(double))) {
      Api::free(&factor_, &c_);
      c_.supernodal = CHOLMOD_SIMPLICIAL;
      factor_ = Api::analyze(&view, &c_);
      c_.supernodal = CHOLMOD_AUTO;
      if (!factor_) outOfMemory();
    }
  }

  // The pivots of LL^T are the squares of L's diagonal, those of LDL^T (a simplicial factor) D's
  // entries. Pivot k eliminates row Perm[k], whose diagonal entry it can only have lost to
  // cancellation: their ratio measures the singularity. False when a pivot is not positive: LDL^T
  // goes through an indefinite matrix, which LU factorises with pivoting.
  bool takePivots(const SparseMatrix<double>& a) {
    const cholmod_factor& f = *factor_;
    const double* x = static_cast<const double*>(f.x);
    const Int* perm = static_cast<const Int*>(f.Perm);
    PivotFigures& p = pivots_;
    p.smallest = HUGE_VAL;
    p.worst = HUGE_VAL;
    auto take = [&](Int k, double pivot) {
      p.smallest = std::min(p.smallest, pivot);
      const long at = a.pattern.find(int(perm[k]), int(perm[k]));
      p.worst = std::min(p.worst, pivot / std::fabs(at >= 0 ? a.values[at] : 1));
    };
    if (f.is_super) {
      const Int* super = static_cast<const Int*>(f.super);
      const Int* pi = static_cast<const Int*>(f.pi);
      const Int* px = static_cast<const Int*>(f.px);
      p.entries = 0;
      for (std::size_t s = 0; s < f.nsuper; ++s) {
        const Int k0 = super[s], k1 = super[s + 1];
        const std::int64_t rows = pi[s + 1] - pi[s];
        p.entries += rows * (k1 - k0);
        for (Int k = k0; k < k1; ++k) {
          const double l = x[px[s] + std::int64_t(k - k0) * rows + (k - k0)];
          take(k, l * l);
        }
      }
    } else {
      const Int* col = static_cast<const Int*>(f.p);
      for (Int k = 0; k < Int(f.n); ++k) take(k, f.is_ll ? x[col[k]] * x[col[k]] : x[col[k]]);
      p.entries = std::int64_t(c_.lnz);
    }
    return p.smallest > 0;
  }

  mutable cholmod_common c_;
  cholmod_factor* factor_ = nullptr;
};

}  // namespace

bool needsLongIndices(std::int64_t entries) { return entries > INT_MAX / 32; }

std::unique_ptr<CholmodFactor> newCholmodFactor(bool longIndices) {
  if (longIndices) return std::make_unique<Factor<Long>>();
  return std::make_unique<Factor<int>>();
}
