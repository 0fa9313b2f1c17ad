// getvlResult: the active mesh and the values of an expression at its vertices.
#include <algorithm>
#include <vector>

extern "C" {
#include <Scierror.h>
#include <api_scilab.h>
}

#include "link/results.h"
#include "link/scilink.h"
#include "hostmessage.h"
#include "sciargs.h"
#include "velmorafi.h"

namespace {

// Blocks of the engine's reply, handed back to it whatever happens.
struct Reply {
  double* coordinates = nullptr;
  double* values = nullptr;
  int* triangles = nullptr;
  Reply() = default;
  // A copy would give the same blocks back twice.
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply() {
    delete_ptr_(coordinates);
    delete_ptr_(values);
    delete_ptr_(triangles);
  }
};

// Reports a failure to Scilab itself, so a caller has only to return.
bool createMatrix(char* fname, void* pvApiCtx, int pos, int rows, int cols, const double* data) {
  SciErr err = createMatrixOfDouble(pvApiCtx, pos, rows, cols, data);
  if (err.iErr) {
    Scierror(999, "%s: Memory allocation error.\n", fname);
    return false;
  }
  return true;
}

}  // namespace

int int_get_vl_result(char* fname, void* pvApiCtx) {
  // Both checks are macros that leave the function when a count is out of range.
  CheckInputArgument(pvApiCtx, 0, 1);
  CheckOutputArgument(pvApiCtx, 0, 3);
  const int R = nbInputArgument(pvApiCtx);
  // A call as a statement asks for the values, into ans.
  int L = std::max(1, nbOutputArgument(pvApiCtx));
  SciString expression;
  // With two outputs only the mesh is wanted, so this text goes to the engine in place of an
  // expression.
  char mesh[] = "0";
  char* text = mesh;
  if (L != 2) {
    if (R == 0) {
      Scierror(999, "%s: You need to specify on which data we get the result.\n", fname);
      return 0;
    }
    if (!singleStringArgument(fname, pvApiCtx, 1, expression)) return 0;
    text = expression.get();
  } else if (R != 0) {
    Scierror(999, "%s: No input parameter needed in this configuration.\n", fname);
    return 0;
  }

  // Declared ahead of the engine call so that each later return hands the blocks back, after any
  // matrices are made from them.
  Reply reply;
  int nv = 0, ccols = 0, nval = 0, vcols = 0, nt = 0, tcols = 0, status = 0;
  char msg[4096] = " ";
  get_vl_result_(text, &L, &reply.coordinates, &nv, &ccols, &reply.values, &nval, &vcols, &reply.triangles, &nt,
                 &tcols, msg, &status);
  if (status != 0) {
    Scierror(999, "%s: problem when calling get_vl_results.\n%s\n", fname, hostRows(msg).c_str());
    return 0;
  }
  if (L != 1) {
    // createMatrix takes doubles, so the integer triangle table is converted first.
    std::vector<double> triangles(reply.triangles, reply.triangles + std::size_t(nt) * tcols);
    if (!createMatrix(fname, pvApiCtx, R + 1, nv, ccols, reply.coordinates) ||
        !createMatrix(fname, pvApiCtx, R + 2, nt, tcols, triangles.data()))
      return 0;
  }
  // The values come last: with one input and three outputs, the coordinates are at 2, the
  // triangles at 3 and the values at 4; with one output the values are at 2.
  if (L != 2 && !createMatrix(fname, pvApiCtx, R + L, nval, vcols, reply.values)) return 0;
  for (int k = 1; k <= L; ++k) AssignOutputVariable(pvApiCtx, k) = R + k;
  ReturnArguments(pvApiCtx);
  return 0;
}
