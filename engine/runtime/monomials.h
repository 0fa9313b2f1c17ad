#pragma once
#include "runtime/function.h"

// The monomials differentiation makes. The shared operator objects live as long as the engine and
// cache their derivatives, so these do too; one object per coefficient and exponents.
const CMonome* monomial(double c, int n);
const CMonome2* monomial(double c, int n, int m);
