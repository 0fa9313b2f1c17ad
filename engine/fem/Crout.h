#pragma once
#include "fem/MatProfile.h"
#include "fem/vect.h"

// Crout factorisation without pivoting, in place in the profile, followed by the forward and backward
// substitutions; b is overwritten by the solution. After factorisation the entries (i, j) with
// jlow[i] <= j <= i hold L (with its diagonal) and those with i < j <= jhigh[i] hold U (unit
// diagonal implied). With factor false the factors already held by m are reused.
// Returns the smallest pivot size met by the factorisation, 1e9 when it was skipped or met none.
float factorAndSolve(MatProfile<float>& m, A<float>& b, bool factor);
float factorAndSolve(MatProfile<MatN<float, 2>>& m, A<VectN<float, 2>>& b, bool factor);
float factorAndSolve(MatProfile<MatN<float, 3>>& m, A<VectN<float, 3>>& b, bool factor);
float factorAndSolve(MatProfile<MatN<float, 4>>& m, A<VectN<float, 4>>& b, bool factor);
float factorAndSolve(MatProfile<MatN<float, 5>>& m, A<VectN<float, 5>>& b, bool factor);
