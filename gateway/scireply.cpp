/*
 * Ends a gateway call by setting output 1 to nothing or to a new zero, then returning the
 * arguments.
 */
#include "scireply.h"

extern "C" {
#include <Scierror.h>
#include <api_scilab.h>
}

int replyNothing(char* fname, void* pvApiCtx) {
  if (nbOutputArgument(pvApiCtx) == 0) {
    AssignOutputVariable(pvApiCtx, 1) = 0;
  } else {
    // The first free position: 3 after two inputs.
    const int pos = nbInputArgument(pvApiCtx) + 1;
    if (createScalarDouble(pvApiCtx, pos, 0.0) != 0) {
      Scierror(999, "%s: Memory allocation error.\n", fname);
      return 0;
    }
    AssignOutputVariable(pvApiCtx, 1) = pos;
  }
  ReturnArguments(pvApiCtx);
  return 0;
}
