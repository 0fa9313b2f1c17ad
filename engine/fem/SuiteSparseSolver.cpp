// LinearSolver on SuiteSparse: CHOLMOD for symmetric positive definite matrices, UMFPACK for the
// others (nonsymmetric, indefinite, or symmetric matrices that Cholesky refuses).
#include <suitesparse/cholmod.h>
#include <suitesparse/umfpack.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "fem/BlasWorkspace.h"
#include "fem/OneThread.h"
#include "fem/SuiteSparseSolver.h"
#include "core/clerror.h"

namespace {

[[noreturn]] void singular() { throw ErrorExec(Chaine(" The matrix of this problem is singular: it cannot be factorised")); }
[[noreturn]] void outOfMemory() { throw ErrorMemory(Chaine("not enough memory to factorise the matrix")); }

class SuiteSparseSolver : public LinearSolver {
public:
  SuiteSparseSolver() {
    cholmod_start(&c_);
    c_.print = 0;
    c_.error_handler = nullptr;
    // Fill-reducing ordering by AMD alone: as good as the alternatives on 2-D meshes, and cheap.
    c_.nmethods = 1;
    c_.method[0].ordering = CHOLMOD_AMD;
    c_.postorder = 1;
    c_.quick_return_if_not_posdef = 1;
  }
  ~SuiteSparseSolver() override {
    release();
    cholmod_finish(&c_);
  }
  SuiteSparseSolver(const SuiteSparseSolver&) = delete;
  SuiteSparseSolver& operator=(const SuiteSparseSolver&) = delete;

  SolverCapabilities capabilities() const override { return {.direct = true, .nonsymmetric = true, .distributed = false}; }

  void prepare(SparseMatrix<double> a, bool symmetric) override {
    analyse(a, symmetric);
    factorise(a);
  }

  void solve(std::vector<double>& b) const override {
    if (n_ == 0) return;
    const OneThread one;
    const BlasWorkspace blas;
    if (factor_) {
      cholmod_dense rhs = denseView(b);
      cholmod_dense* x = cholmod_solve(CHOLMOD_A, factor_, &rhs, &c_);
      if (!x) outOfMemory();
      std::copy_n(static_cast<double*>(x->x), n_, b.begin());
      cholmod_free_dense(&x, &c_);
      return;
    }
    std::vector<double> x(n_);
    // The pattern is stored by rows: solving with the transpose of the stored matrix solves A.
    double info[UMFPACK_INFO];
    const int s = umfpack_di_solve(UMFPACK_At, rowptr_.data(), col_.data(), lu_values_.data(), x.data(), b.data(),
                                   numeric_, nullptr, info);
    if (s == UMFPACK_ERROR_out_of_memory) outOfMemory();
    b.swap(x);
  }

  std::optional<double> smallestPivot() const override { return smallest_; }
  std::optional<std::int64_t> factorEntries() const override { return entries_; }

private:
  void analyse(const SparseMatrix<double>& a, bool symmetric) {
    const OneThread one;
    release();
    symmetric_ = symmetric;
    n_ = a.pattern.n;
    if (symmetric_) {
      cholmod_sparse view = upperView(a);
      factor_ = cholmod_analyze(&view, &c_);
      if (!factor_) outOfMemory();
      // The supernodal factorisation needs the BLAS's work space beside its factor and its largest
      // update matrix; without room for them, the simplicial one, which calls no BLAS.
      if (factor_->is_super && !BlasWorkspace().reserve((factor_->xsize + factor_->maxcsize) * sizeof(double))) {
        cholmod_free_factor(&factor_, &c_);
        c_.supernodal = CHOLMOD_SIMPLICIAL;
        factor_ = cholmod_analyze(&view, &c_);
        c_.supernodal = CHOLMOD_AUTO;
        if (!factor_) outOfMemory();
      }
    }
  }

  // The LU path takes a's arrays.
  void factorise(SparseMatrix<double>& a) {
    const OneThread one;
    BlasWorkspace blas;
    if (symmetric_) {
      cholmod_sparse view = upperView(a);
      if (!cholmod_factorize(&view, factor_, &c_) && c_.status == CHOLMOD_OUT_OF_MEMORY) outOfMemory();
      if (c_.status == CHOLMOD_OK && pivotsOfCholesky(a)) {
        checkPivots();
        return;
      }
      // Not positive definite: factorised again by LU.
      cholmod_free_factor(&factor_, &c_);
      symmetric_ = false;
    }
    factoriseLu(a, blas);
  }

  // The rows of a symmetric matrix are its columns: the arrays are handed over as they are, and
  // CHOLMOD reads their upper triangle.
  cholmod_sparse upperView(const SparseMatrix<double>& a) {
    cholmod_sparse s{};
    s.nrow = s.ncol = std::size_t(a.pattern.n);
    s.nzmax = a.values.size();
    s.p = const_cast<int*>(a.pattern.rowptr.data());
    s.i = const_cast<int*>(a.pattern.col.data());
    s.x = const_cast<double*>(a.values.data());
    s.stype = 1;
    s.itype = CHOLMOD_INT;
    s.xtype = CHOLMOD_REAL;
    s.dtype = CHOLMOD_DOUBLE;
    s.sorted = 1;
    s.packed = 1;
    return s;
  }
  cholmod_dense denseView(std::vector<double>& b) const {
    cholmod_dense d{};
    d.nrow = d.nzmax = d.d = std::size_t(n_);
    d.ncol = 1;
    d.x = b.data();
    d.xtype = CHOLMOD_REAL;
    d.dtype = CHOLMOD_DOUBLE;
    return d;
  }

  // The pivots of LL^T are the squares of L's diagonal, those of LDL^T (a simplicial factor) D's
  // entries. Pivot k eliminates row Perm[k], whose diagonal entry it can only have lost to
  // cancellation: their ratio measures the singularity. False when a pivot is not positive: LDL^T
  // goes through an indefinite matrix, which LU factorises with pivoting.
  bool pivotsOfCholesky(const SparseMatrix<double>& a) {
    const cholmod_factor& f = *factor_;
    const double* x = static_cast<const double*>(f.x);
    const int* perm = static_cast<const int*>(f.Perm);
    smallest_ = HUGE_VAL;
    worst_ = HUGE_VAL;
    auto take = [&](int k, double pivot) {
      smallest_ = std::min(smallest_, pivot);
      const long at = a.pattern.find(perm[k], perm[k]);
      worst_ = std::min(worst_, pivot / std::fabs(at >= 0 ? a.values[at] : 1));
    };
    if (f.is_super) {
      const int* super = static_cast<const int*>(f.super);
      const int* pi = static_cast<const int*>(f.pi);
      const int* px = static_cast<const int*>(f.px);
      entries_ = 0;
      for (std::size_t s = 0; s < f.nsuper; ++s) {
        const int k0 = super[s], k1 = super[s + 1], rows = pi[s + 1] - pi[s];
        entries_ += std::int64_t(rows) * (k1 - k0);
        for (int k = k0; k < k1; ++k) {
          const double l = x[px[s] + std::int64_t(k - k0) * rows + (k - k0)];
          take(k, l * l);
        }
      }
    } else {
      const int* p = static_cast<const int*>(f.p);
      for (int k = 0; k < n_; ++k) take(k, f.is_ll ? x[p[k]] * x[p[k]] : x[p[k]]);
      entries_ = std::int64_t(c_.lnz);
    }
    return smallest_ > 0;
  }

  void factoriseLu(SparseMatrix<double>& a, BlasWorkspace& blas) {
    rowptr_ = std::move(a.pattern.rowptr);
    col_ = std::move(a.pattern.col);
    lu_values_ = std::move(a.values);
    double control[UMFPACK_CONTROL], info[UMFPACK_INFO];
    umfpack_di_defaults(control);
    control[UMFPACK_SCALE] = UMFPACK_SCALE_SUM;
    void* symbolic = nullptr;
    // Stored by rows, read as columns: UMFPACK factorises the transpose, solved above as such.
    int s = umfpack_di_symbolic(n_, n_, rowptr_.data(), col_.data(), lu_values_.data(), &symbolic, control, info);
    if (s == UMFPACK_ERROR_out_of_memory) outOfMemory();
    if (s == UMFPACK_OK) {
      // UMFPACK has no factorisation without the BLAS. Its own allocations, which its estimates
      // overstate, fail cleanly: only the BLAS's work space is checked first.
      s = blas.reserve(0)
              ? umfpack_di_numeric(rowptr_.data(), col_.data(), lu_values_.data(), symbolic, &numeric_, control, info)
              : UMFPACK_ERROR_out_of_memory;
      umfpack_di_free_symbolic(&symbolic);
    }
    if (s == UMFPACK_ERROR_out_of_memory) outOfMemory();
    if (s != UMFPACK_OK) singular();
    pivotsOfLu();
    checkPivots();
  }

  // Pivots of the unscaled matrix: UMFPACK factorises the rows divided by their scale factors, the
  // sums of their magnitudes, so that a scaled pivot measures the singularity directly.
  void pivotsOfLu() {
    int lnz = 0, unz = 0, nr = 0, nc = 0, nzud = 0;
    umfpack_di_get_lunz(&lnz, &unz, &nr, &nc, &nzud, numeric_);
    entries_ = std::int64_t(lnz) + unz;
    std::vector<double> udiag(n_), rs(n_);
    std::vector<int> p(n_), q(n_);
    int doRecip = 0;
    umfpack_di_get_numeric(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, p.data(), q.data(), udiag.data(),
                           &doRecip, rs.data(), numeric_);
    smallest_ = HUGE_VAL;
    worst_ = HUGE_VAL;
    for (int k = 0; k < n_; ++k) {
      const double scale = doRecip ? 1 / rs[p[k]] : rs[p[k]];
      smallest_ = std::min(smallest_, std::fabs(udiag[k] * scale));
      worst_ = std::min(worst_, std::fabs(udiag[k]));
    }
  }

  void checkPivots() const {
    if (n_ > 0 && !(worst_ > kSingularPivot)) singular();
  }

  void release() {
    if (factor_) cholmod_free_factor(&factor_, &c_);
    if (numeric_) umfpack_di_free_numeric(&numeric_);
  }

  mutable cholmod_common c_;
  cholmod_factor* factor_ = nullptr;
  void* numeric_ = nullptr;
  std::vector<int> rowptr_, col_;
  std::vector<double> lu_values_;
  bool symmetric_ = false;
  int n_ = 0;
  double smallest_ = 0;
  double worst_ = 0;  // smallest pivot relative to its row's scale
  std::int64_t entries_ = 0;
};

}  // namespace

std::unique_ptr<LinearSolver> newSuiteSparseSolver() { return std::make_unique<SuiteSparseSolver>(); }
