/*
 * Solves problems through the host's call with the matrix flag on or off, then fetches what was
 * kept and checks its row profile and block size. problem() sends the text and take() copies the
 * engine's blocks into a Taken before releasing them. One fetch uses the captured matrix up, so
 * take() has to follow the problem() it belongs to.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostSession.h"
#include "runtime/CapturedMatrix.h"
#include "fem/Grid.h"
#include "link/matrix.h"
#include "runtime/hoststate.h"

namespace {

// The -1 defaults cannot pass for a success status or a real size if the call leaves a field
// unwritten.
struct Taken {
  int status = -1, count = -1, rows = -1, block = -1;
  std::vector<double> values;
  std::vector<int> jlow, jhigh;
  std::string message;
};

Taken take() {
  Taken t;
  double* v = nullptr;
  int *lo = nullptr, *hi = nullptr, *b = nullptr;
  char msg[4096] = " ";
  testing::internal::CaptureStdout();
  get_matrix_(&v, &t.count, &lo, &hi, &t.rows, &b, msg, &t.status);
  testing::internal::GetCapturedStdout();
  t.message = msg;
  if (t.status == 0) {
    t.values.assign(v, v + t.count);
    t.jlow.assign(lo, lo + t.rows);
    t.jhigh.assign(hi, hi + t.rows);
    t.block = *b;
  }
  for (void* p : {static_cast<void*>(v), static_cast<void*>(lo), static_cast<void*>(hi), static_cast<void*>(b)})
    delete_ptr_(p);
  return t;
}

class Matrix : public HostSession {
protected:
  int problem(const std::string& text, int flag) {
    // The text is padded with blanks to 4096 characters and then closed with a zero; resize would
    // cut a longer text.
    std::vector<char> buf(text.begin(), text.end());
    buf.resize(4096, ' ');
    buf.push_back('\0');
    int status = -1;
    testing::internal::CaptureStdout();
    vl_problem_(buf.data(), &flag, &status);
    testing::internal::GetCapturedStdout();
    return status;
  }
};

TEST_F(Matrix, TheProfileOfScalarAndBlockProblems) {
  struct Case {
    const char* solve;
    int block;
  };
  for (const Case c : {Case{"solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };", 1},
                       Case{"solve(u, v) { pde(u) -laplace(u) = 1; on(a) u = 0; pde(v) -laplace(v) - u = 0; "
                            "on(a) v = 0; };",
                            2}}) {
    SCOPED_TRACE(c.solve);
    disc(16);
    const int nv = analyser().activeMesh->nv;
    ASSERT_EQ(problem(c.solve, 1), 0);
    const Taken t = take();
    ASSERT_EQ(t.status, 0) << t.message;
    EXPECT_EQ(t.rows, nv);
    EXPECT_EQ(t.block, c.block);
    // Both bounds belong to the row: jlow 3 and jhigh 5 store 3 entries. With two unknowns each
    // entry is a 2 x 2 block, so that row holds 12 values.
    int stored = 0;
    for (int i = 0; i < t.rows; ++i) {
      EXPECT_LE(t.jlow[i], i);
      EXPECT_GE(t.jhigh[i], i);
      stored += t.jhigh[i] - t.jlow[i] + 1;
    }
    EXPECT_EQ(t.count, stored * c.block * c.block);
    EXPECT_EQ(engine::captureMatrix, 0);

    // The second fetch finds nothing, and its failure ends the session, so each case builds its
    // own disc.
    const Taken again = take();
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.message.find("Any work has been done to get the matrix !"), std::string::npos);
    EXPECT_EQ(velmora::Session::byDefault().analyser.get(), nullptr);
  }
}

TEST_F(Matrix, NothingIsKeptWithoutTheFlag) {
  disc(12);
  ASSERT_EQ(problem("solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };", 0), 0);
  EXPECT_EQ(take().status, 2);
  EXPECT_EQ(engine::captureMatrix, 0);
}

}  // namespace
