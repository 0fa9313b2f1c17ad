#pragma once
#include "fem/MatProfile.h"
#include "fem/vect.h"

// Crout factorisation without pivoting, in place in the profile, followed by the forward and backward
// substitutions; b is overwritten by the solution. After factorisation the entries (i, j) with
// jlow[i] <= j <= i hold L (with its diagonal) and those with i < j <= jhigh[i] hold U (unit
// diagonal implied). With factor false the factors already held by m are reused.
// Returns the smallest pivot size met by the factorisation, 1e9 when it was skipped or met none.
double factorAndSolve(MatProfile<double>& m, A<double>& b, bool factor);
double factorAndSolve(MatProfile<MatN<double, 2>>& m, A<VectN<double, 2>>& b, bool factor);
double factorAndSolve(MatProfile<MatN<double, 3>>& m, A<VectN<double, 3>>& b, bool factor);
double factorAndSolve(MatProfile<MatN<double, 4>>& m, A<VectN<double, 4>>& b, bool factor);
double factorAndSolve(MatProfile<MatN<double, 5>>& m, A<VectN<double, 5>>& b, bool factor);
