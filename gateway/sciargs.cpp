/*
 * Finds an argument's address, then fetches its string into a SciString; a failed lookup goes on
 * as a null address, so readSingleString reports that failure too.
 */
#include "sciargs.h"

#include <cmath>

extern "C" {
#include <Scierror.h>
#include <api_scilab.h>
}

SciString::~SciString() {
  if (s_) freeAllocatedSingleString(s_);
}

bool readSingleString(char* fname, void* pvApiCtx, int* addr, SciString& out) {
  if (!addr || !isStringType(pvApiCtx, addr) || !isScalar(pvApiCtx, addr) ||
      getAllocatedSingleString(pvApiCtx, addr, out.slot()) != 0) {
    Scierror(999, "%s: Error, a single string expected.\n", fname);
    return false;
  }
  return true;
}

bool singleStringArgument(char* fname, void* pvApiCtx, int pos, SciString& out) {
  int* addr = nullptr;
  SciErr err = getVarAddressFromPosition(pvApiCtx, pos, &addr);
  return readSingleString(fname, pvApiCtx, err.iErr ? nullptr : addr, out);
}

bool truncatedInt(double d, int& out) {
  // Tested before the cast, which is undefined out of range: 2147483647.5 gives 2147483647, but
  // -2147483648 is refused.
  if (!std::isfinite(d) || std::fabs(d) >= 2147483648.0) return false;
  out = static_cast<int>(d);
  return true;
}
