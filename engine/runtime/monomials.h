#pragma once
#include "runtime/function.h"

#include <memory>

// The monomials differentiation makes. The shared operator objects (runtime/operators.h) live as long
// as their session and cache their derivatives, so these do too; one object per coefficient and
// exponents, in the running session's tables (runtime/RunContext.h).
struct MonomialTables;
extern thread_local std::shared_ptr<MonomialTables> monomialTables;

const CMonome* monomial(double c, int n);
const CMonome2* monomial(double c, int n, int m);
