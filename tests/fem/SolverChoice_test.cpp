/*
 * Checks how a linear solver is picked from the thread's solverChoice, the system's size and
 * symmetry, and whether it will be reused. Each test sets the choice first and then asks for a
 * solver, or solves a system and looks at which solver did the work. The fixture restores the
 * default afterwards, so that one test's choice does not reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/clerror.h"
#include "fem/LinearSystem.h"
#include "fem/SolverChoice.h"
#include "fem/SolverRegistry.h"

namespace {

// The calling thread's choice, put back afterwards.
class SolverChoiceTest : public testing::Test {
protected:
  void TearDown() override { solverChoice = SolverChoice{}; }
};

TEST_F(SolverChoiceTest, TheAutomaticRuleTakesPetscOnlyForALargeSymmetricSystemSolvedOnce) {
  // The petsc backend may not be registered; the first case then expects a direct solver as well.
  const bool petsc = findSolverBackend("petsc") != nullptr;
  struct Case {
    const char* what;
    bool byRule;
    int n;
    bool symmetric, reused, iterative;
  };
  // Each case after the first changes one condition, and any one of them is enough to keep the
  // direct solver.
  const Case cases[] = {
      {"large, symmetric, once", true, kIterativeFrom, true, false, petsc},
      {"one unknown fewer", true, kIterativeFrom - 1, true, false, false},
      {"kept for later solves", true, kIterativeFrom, true, true, false},
      {"nonsymmetric", true, kIterativeFrom, false, false, false},
      {"in a host", false, kIterativeFrom, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    solverChoice.asked = "";
    solverChoice.petscByRule = c.byRule;
    EXPECT_EQ(!newChosenSolver(c.n, c.symmetric, c.reused)->capabilities().direct, c.iterative);
  }
}

// -x[i-1] + 2x[i] - x[i+1] = 1 with x[-1] = x[n] = 0: x[i] = (i + 1)(n - i)/2. One iteration is too
// few for PETSc: the system is solved all the same, by CHOLMOD.
TEST_F(SolverChoiceTest, TheAutomaticRulesIterativeSolverGivesWayToTheDirectOneWhereItFails) {
  const int n = kIterativeFrom;
  SparsePattern p;
  p.n = n;
  for (int i = 0; i < n; ++i) {
    for (int j = std::max(0, i - 1); j <= std::min(n - 1, i + 1); ++j) p.col.push_back(j);
    // Only row ends are pushed: the pattern's rowptr already starts with 0.
    p.rowptr.push_back(int(p.col.size()));
  }
  SparseMatrix<double> a(p);
  for (int i = 0; i < n; ++i)
    for (int k = p.rowptr[i]; k < p.rowptr[i + 1]; ++k) a.values[k] = p.col[k] == i ? 2 : -1;
  solverChoice.asked = "";
  solverChoice.petscByRule = true;
  // Stops the iterative solver after one step, so that it fails on this system.
  solverChoice.petscOptions = {"-ksp_max_it", "1"};
  const LinearSystem system(std::move(a), 1, std::vector<char>(n, 0));
  std::vector<double> b(n, 1.0);
  // The solution overwrites the right-hand side in b.
  system.solve(b, nullptr);
  // Read after solve, because the change of solver happens during it.
  EXPECT_TRUE(system.solver().capabilities().direct);
  // The condition number is about n^2: a relative error of 1e-5 is what rounding leaves.
  for (int i : {0, 1, n / 3, n / 2, n - 1}) {
    const double x = (i + 1.0) * (n - i) / 2;
    EXPECT_NEAR(b[i], x, 1e-5 * x) << i;
  }
}

TEST_F(SolverChoiceTest, AnAskedSolverIsTakenWhateverTheSystem) {
  for (const SolverBackend& b : solverBackends()) {
    SCOPED_TRACE(b.name);
    solverChoice.asked = b.name;
    // A fresh solver from the backend itself tells which kind to expect.
    const bool direct = b.make({})->capabilities().direct;
    // The two systems lie on opposite sides of the automatic rule, small, nonsymmetric and reused
    // against large, symmetric and solved once, yet the asked solver is taken for both.
    EXPECT_EQ(newChosenSolver(3, false, true)->capabilities().direct, direct);
    EXPECT_EQ(newChosenSolver(kIterativeFrom, true, false)->capabilities().direct, direct);
  }
}

TEST_F(SolverChoiceTest, AnUnknownNameIsAnExecutionErrorNamingTheSolvers) {
  solverChoice.asked = "mumps";
  try {
    newChosenSolver(3, true, false);
    // Reached only if no exception was thrown.
    ADD_FAILURE() << "made a solver named mumps";
  } catch (const ErrorExec& e) {
    EXPECT_NE(std::string(e.ErrorMessage.Text()).find("No solver named mumps; the solvers are cholmod"), std::string::npos)
        << e.ErrorMessage.Text();
  }
}

}  // namespace
