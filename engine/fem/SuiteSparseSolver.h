#pragma once
#include <memory>

#include "fem/LinearSolver.h"

// The direct backend: CHOLMOD for symmetric positive definite matrices, UMFPACK for the others.
std::unique_ptr<LinearSolver> newSuiteSparseSolver();
