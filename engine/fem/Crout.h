#pragma once
#include "fem/MatProfile.h"

// Crout factorisation without pivoting, in place in the profile: afterwards the entries (i, j) with
// jlow[i] <= j <= i hold L (with its diagonal) and those with i < j <= jhigh[i] hold U (unit
// diagonal implied), A = L U. Returns the smallest pivot size met, 1e9 when there was none.
double factoriseProfile(MatProfile<double>& m);
double factoriseProfile(MatProfile<MatN<double, 2>>& m);
double factoriseProfile(MatProfile<MatN<double, 3>>& m);
double factoriseProfile(MatProfile<MatN<double, 4>>& m);
double factoriseProfile(MatProfile<MatN<double, 5>>& m);
