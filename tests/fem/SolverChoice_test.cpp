#include <gtest/gtest.h>

#include "core/clerror.h"
#include "fem/SolverChoice.h"
#include "fem/SolverRegistry.h"

namespace {

// The calling thread's choice, put back afterwards.
class SolverChoiceTest : public testing::Test {
protected:
  void TearDown() override { solverChoice = SolverChoice{}; }
};

TEST_F(SolverChoiceTest, TheAutomaticRuleTakesPetscOnlyForALargeSymmetricSystemSolvedOnce) {
  const bool petsc = findSolverBackend("petsc") != nullptr;
  struct Case {
    const char* what;
    bool byRule;
    int n;
    bool symmetric, reused, iterative;
  };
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

TEST_F(SolverChoiceTest, AnAskedSolverIsTakenWhateverTheSystem) {
  for (const SolverBackend& b : solverBackends()) {
    SCOPED_TRACE(b.name);
    solverChoice.asked = b.name;
    const bool direct = b.make({})->capabilities().direct;
    EXPECT_EQ(newChosenSolver(3, false, true)->capabilities().direct, direct);
    EXPECT_EQ(newChosenSolver(kIterativeFrom, true, false)->capabilities().direct, direct);
  }
}

TEST_F(SolverChoiceTest, AnUnknownNameIsAnExecutionErrorNamingTheSolvers) {
  solverChoice.asked = "mumps";
  try {
    newChosenSolver(3, true, false);
    ADD_FAILURE() << "made a solver named mumps";
  } catch (const ErrorExec& e) {
    EXPECT_NE(std::string(e.ErrorMessage.Text()).find("No solver named mumps; the solvers are cholmod"), std::string::npos)
        << e.ErrorMessage.Text();
  }
}

}  // namespace
