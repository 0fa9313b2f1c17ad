// LinearSolver on SuiteSparse: CHOLMOD for symmetric positive definite matrices, UMFPACK for the
// others (nonsymmetric, indefinite, or symmetric matrices that Cholesky refuses).
#include <suitesparse/umfpack.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/clerror.h"
#include "fem/BlasWorkspace.h"
#include "fem/CholmodFactor.h"
#include "fem/OneThread.h"
#include "fem/SuiteSparseSolver.h"

namespace {

[[noreturn]] void singular() { throw ErrorExec(Chaine(" The matrix of this problem is singular: it cannot be factorised")); }
[[noreturn]] void outOfMemory() { throw ErrorMemory(Chaine("not enough memory to factorise the matrix")); }

class SuiteSparseSolver : public LinearSolver {
public:
  SuiteSparseSolver() = default;
  ~SuiteSparseSolver() override { release(); }
  SuiteSparseSolver(const SuiteSparseSolver&) = delete;
  SuiteSparseSolver& operator=(const SuiteSparseSolver&) = delete;

  SolverCapabilities capabilities() const override { return {.direct = true, .nonsymmetric = true, .distributed = false}; }

  void prepare(SparseMatrix<double> a, bool symmetric) override {
    release();
    n_ = a.pattern.n;
    if (symmetric) {
      cholesky_ = newCholmodFactor(needsLongIndices(a.pattern.entries()));
      if (cholesky_->factorise(a)) {
        pivots_ = cholesky_->pivots();
        checkPivots();
        return;
      }
      // Not positive definite: factorised again by LU.
      cholesky_.reset();
    }
    const OneThread one;
    BlasWorkspace blas;
    factoriseLu(a, blas);
  }

  void solve(std::vector<double>& b) const override {
    if (n_ == 0) return;
    if (cholesky_) return cholesky_->solve(b);
    const OneThread one;
    const BlasWorkspace blas;
    std::vector<double> x(n_);
    // The pattern is stored by rows: solving with the transpose of the stored matrix solves A.
    double info[UMFPACK_INFO];
    const int s = umfpack_di_solve(UMFPACK_At, rowptr_.data(), col_.data(), lu_values_.data(), x.data(), b.data(),
                                   numeric_, nullptr, info);
    if (s == UMFPACK_ERROR_out_of_memory) outOfMemory();
    b.swap(x);
  }

  std::optional<double> smallestPivot() const override { return pivots_.smallest; }
  std::optional<std::int64_t> factorEntries() const override { return pivots_.entries; }

private:
  // Takes a's arrays.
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
    pivots_.entries = std::int64_t(lnz) + unz;
    std::vector<double> udiag(n_), rs(n_);
    std::vector<int> p(n_), q(n_);
    int doRecip = 0;
    umfpack_di_get_numeric(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, p.data(), q.data(), udiag.data(),
                           &doRecip, rs.data(), numeric_);
    pivots_.smallest = HUGE_VAL;
    pivots_.worst = HUGE_VAL;
    for (int k = 0; k < n_; ++k) {
      const double scale = doRecip ? 1 / rs[p[k]] : rs[p[k]];
      pivots_.smallest = std::min(pivots_.smallest, std::fabs(udiag[k] * scale));
      pivots_.worst = std::min(pivots_.worst, std::fabs(udiag[k]));
    }
  }

  void checkPivots() const {
    if (n_ > 0 && !(pivots_.worst > kSingularPivot)) singular();
  }

  void release() {
    cholesky_.reset();
    if (numeric_) umfpack_di_free_numeric(&numeric_);
  }

  std::unique_ptr<CholmodFactor> cholesky_;
  void* numeric_ = nullptr;
  std::vector<int> rowptr_, col_;
  std::vector<double> lu_values_;
  int n_ = 0;
  PivotFigures pivots_;
};

}  // namespace

std::unique_ptr<LinearSolver> newSuiteSparseSolver() { return std::make_unique<SuiteSparseSolver>(); }
