// Every solver backend built, over the same small systems: the answers, the figures each kind of
// backend reports, and the error of a singular matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DenseSparse.h"
#include "core/clerror.h"
#include "fem/SolverRegistry.h"

namespace {

struct System {
  const char* what;
  std::vector<std::vector<double>> rows;
  bool symmetric;
  std::vector<double> b, x;  // x: the exact solution, worked out by hand
};

const System kSystems[] = {
    // 3 + 2 = 5, 1 + 4 = 5.
    {"2 unknowns, symmetric positive definite", {{3, 1}, {1, 2}}, true, {5, 5}, {1, 2}},
    // Eigenvalues 3 and -1; 1 + 2 = 3.
    {"2 unknowns, symmetric indefinite", {{1, 2}, {2, 1}}, true, {3, 3}, {1, 1}},
    // Rows of A(1, 2, 3): 4 - 2 = 2, -1 + 8 - 3 = 4, -2 + 12 = 10.
    {"3 unknowns, symmetric positive definite", {{4, -1, 0}, {-1, 4, -1}, {0, -1, 4}}, true, {2, 4, 10}, {1, 2, 3}},
    // Rows of A(1, -1, 2): 2 - 1 = 1, -3 + 2 = -1, 1 + 8 = 9.
    {"3 unknowns, nonsymmetric", {{2, 1, 0}, {0, 3, 1}, {1, 0, 4}}, false, {1, -1, 9}, {1, -1, 2}},
    // The 1-D Laplacian with the ends held at 1: the constant 1.
    {"5 unknowns, symmetric positive definite",
     {{2, -1, 0, 0, 0}, {-1, 2, -1, 0, 0}, {0, -1, 2, -1, 0}, {0, 0, -1, 2, -1}, {0, 0, 0, -1, 2}},
     true,
     {1, 0, 0, 0, 1},
     {1, 1, 1, 1, 1}},
    // -x[i-1] + 2x[i] + x[i+1] at x = (1, 2, 3, 4, 5): 2 + 2, -1 + 4 + 3, -2 + 6 + 4, -3 + 8 + 5, -4 + 10.
    {"5 unknowns, nonsymmetric",
     {{2, 1, 0, 0, 0}, {-1, 2, 1, 0, 0}, {0, -1, 2, 1, 0}, {0, 0, -1, 2, 1}, {0, 0, 0, -1, 2}},
     false,
     {4, 6, 8, 10, 6},
     {1, 2, 3, 4, 5}},
};

class SolverContract : public testing::TestWithParam<const SolverBackend*> {
protected:
  std::unique_ptr<LinearSolver> make() const { return GetParam()->make({}); }
};

TEST_P(SolverContract, SolvesEachSystemWithTheFiguresOfItsKind) {
  for (const System& s : kSystems) {
    SCOPED_TRACE(s.what);
    auto solver = make();
    const SolverCapabilities can = solver->capabilities();
    solver->prepare(DenseSparse(s.rows), s.symmetric);
    // Twice: a prepared solver serves any number of right-hand sides.
    for (int round = 0; round < 2; ++round) {
      std::vector<double> b = s.b;
      solver->solve(b);
      for (std::size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(b[i], s.x[i], can.direct ? 1e-12 : 1e-8) << i;
    }
    EXPECT_EQ(solver->smallestPivot().has_value(), can.direct);
    EXPECT_EQ(solver->factorEntries().has_value(), can.direct);
    EXPECT_EQ(solver->iterations().has_value(), !can.direct);
    if (can.direct) {
      EXPECT_GT(*solver->smallestPivot(), 0);
      EXPECT_GE(*solver->factorEntries(), std::int64_t(s.x.size()));
    } else {
      EXPECT_GE(solver->iterations()->iterations, 1);
      EXPECT_LE(solver->iterations()->residual, 1e-10);
    }
  }
}

TEST_P(SolverContract, AZeroRightHandSideHasTheZeroSolution) {
  auto solver = make();
  solver->prepare(DenseSparse(kSystems[2].rows), false);
  std::vector<double> b(3, 0.0);
  solver->solve(b);
  EXPECT_EQ(b, std::vector<double>(3, 0.0));
}

// [1 1; 1 1] has no solution for (1, 2): a direct backend finds the matrix singular, an iterative one
// does not converge; both say so in an execution error, the iterative one with its figures.
TEST_P(SolverContract, ASingularSystemIsAnExecutionError) {
  for (bool symmetric : {true, false}) {
    SCOPED_TRACE(symmetric ? "symmetric" : "nonsymmetric");
    auto solver = make();
    const bool direct = solver->capabilities().direct;
    try {
      solver->prepare(DenseSparse({{1, 1}, {1, 1}}), symmetric);
      std::vector<double> b{1, 2};
      solver->solve(b);
      ADD_FAILURE() << "solved a singular system";
    } catch (const ErrorExec& e) {
      const std::string message = e.ErrorMessage.Text();
      if (direct) {
        EXPECT_NE(message.find("singular"), std::string::npos) << message;
      } else {
        EXPECT_NE(message.find("did not converge"), std::string::npos) << message;
        EXPECT_NE(message.find("iterations"), std::string::npos) << message;
        EXPECT_NE(message.find("relative residual"), std::string::npos) << message;
      }
    }
  }
}

TEST(SolverRegistry, FindsEachBackendByItsNameAndNoOther) {
  ASSERT_FALSE(solverBackends().empty());
  EXPECT_STREQ(solverBackends()[0].name, "cholmod");
  for (const SolverBackend& b : solverBackends()) EXPECT_EQ(findSolverBackend(b.name), &b);
  EXPECT_EQ(findSolverBackend("umfpack"), nullptr);
  EXPECT_EQ(findSolverBackend(""), nullptr);
}

std::vector<const SolverBackend*> builtBackends() {
  std::vector<const SolverBackend*> all;
  for (const SolverBackend& b : solverBackends()) all.push_back(&b);
  return all;
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, SolverContract, testing::ValuesIn(builtBackends()),
                         [](const testing::TestParamInfo<const SolverBackend*>& info) { return std::string(info.param->name); });

}  // namespace
