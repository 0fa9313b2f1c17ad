#pragma once
#include "runtime/node.h"

struct Iden;
class CTab;
class Grid;
struct SolveWork;
class SystemAssembly;

// The unknowns of one solve statement, shared by the pde and on statements compiled inside it.
class SolveList : public Node {
public:
  static constexpr int kMaxUnknowns = 5;

  int count = 0;     // unknowns written so far
  int equation = 0;  // unknown whose pde is being compiled
  Grid* grid = nullptr;  // the solve mesh's grid; set again by every execution
  CTab* tables[kMaxUnknowns] = {};
  Iden* names[kMaxUnknowns] = {};
  // While the solve executes, one of them receives the coefficients: the work arrays of an all-P1
  // system, or the assembly of a system with unknowns in other spaces.
  SolveWork* work = nullptr;
  SystemAssembly* mixed = nullptr;
  int stated = 0;             // while it executes, bit q is set once pde(q) has run

  // Position of name among the unknowns, -1 when absent.
  int find(const Iden* name) const {
    for (int j = 0; j < count; ++j)
      if (names[j] == name) return j;
    return -1;
  }
};
