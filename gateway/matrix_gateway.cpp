// getMatrix: the matrix the last solve of vl_problem(..., flag) kept.
#include <vector>

extern "C" {
#include <Scierror.h>
#include <api_scilab.h>
}

#include "link/matrix.h"
#include "link/scilink.h"
#include "velmorafi.h"

namespace {

// Owns the four arrays that get_matrix_ hands back through its pointer arguments, so that each
// return of the gateway, error or not, gives them back through delete_ptr_.
struct Reply {
  double* values = nullptr;
  int* jlow = nullptr;
  int* jhigh = nullptr;
  int* blockSize = nullptr;
  Reply() = default;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply() {
    delete_ptr_(values);
    delete_ptr_(jlow);
    delete_ptr_(jhigh);
    delete_ptr_(blockSize);
  }
};

}  // namespace

int int_get_matrix(char* fname, void* pvApiCtx) {
  CheckInputArgument(pvApiCtx, 0, 0);
  CheckOutputArgument(pvApiCtx, 4, 4);
  Reply reply;
  int count = 0, rows = 0, status = 0;
  char msg[4096] = " ";
  get_matrix_(&reply.values, &count, &reply.jlow, &reply.jhigh, &rows, &reply.blockSize, msg, &status);
  if (status != 0) {
    Scierror(999, "%s: ???\n", fname);
    return 0;
  }
  // The bounds arrive as int arrays while createMatrixOfDouble takes doubles, so they are widened
  // into vectors of rows elements first.
  const std::vector<double> jlow(reply.jlow, reply.jlow + rows);
  const std::vector<double> jhigh(reply.jhigh, reply.jhigh + rows);
  // The function takes no inputs, so its outputs are created from position 1 on. The chain stops
  // at the first creation that fails, and one message covers all four.
  if (createMatrixOfDouble(pvApiCtx, 1, count, 1, reply.values).iErr ||
      createMatrixOfDouble(pvApiCtx, 2, rows, 1, jlow.data()).iErr ||
      createMatrixOfDouble(pvApiCtx, 3, rows, 1, jhigh.data()).iErr ||
      createScalarDouble(pvApiCtx, 4, double(*reply.blockSize)) != 0) {
    Scierror(999, "%s: Memory allocation error.\n", fname);
    return 0;
  }
  for (int k = 1; k <= 4; ++k) AssignOutputVariable(pvApiCtx, k) = k;
  ReturnArguments(pvApiCtx);
  return 0;
}
