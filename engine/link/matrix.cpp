/*
 * Copies the captured matrix into blocks the host will own, then drops the capture and switches
 * capturing off.
 */
#include "link/matrix.h"

#include <algorithm>

#include "runtime/CapturedMatrix.h"
#include "link/hostblocks.h"
#include "link/hostcall.h"
#include "runtime/hoststate.h"

extern "C" void get_matrix_(double** values, int* count, int** jlow, int** jhigh, int* rows, int** blockSize,
                            char* msg, int* status) {
  const velmora::SessionScope session(velmora::Session::byDefault());
  *status = 0;
  hostCall(msg, status, [&] {
    if (!engine::capturedMatrix) throw ErrorExec(Chaine("Any work has been done to get the matrix !"));
    const CapturedMatrix& m = *engine::capturedMatrix;
    constexpr const char* where = "(scilink.h : get_matrix)";
    // All four blocks exist before any output is written, so a failed allocation frees the earlier
    // ones and leaves the host's pointers untouched.
    HostBlock<int> b = hostBlock<int>(1, where);
    HostBlock<double> v = hostBlock<double>(m.values.size(), where);
    HostBlock<int> lo = hostBlock<int>(m.jlow.size(), where);
    HostBlock<int> hi = hostBlock<int>(m.jhigh.size(), where);
    b[0] = m.blockSize;
    std::copy(m.values.begin(), m.values.end(), v.get());
    std::copy(m.jlow.begin(), m.jlow.end(), lo.get());
    std::copy(m.jhigh.begin(), m.jhigh.end(), hi.get());
    *count = m.valueCount;
    *rows = m.rowCount;
    *blockSize = b.release();
    *values = v.release();
    *jlow = lo.release();
    *jhigh = hi.release();
  });
  // Reached after a failure too, since hostCall reports errors instead of throwing them.
  engine::capturedMatrix.reset();
  engine::captureMatrix = 0;
}
