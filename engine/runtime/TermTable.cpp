/*
 * Turns a term's code into its numeric coefficient, evaluating the stored expression at the
 * current point when the code uses one.
 */
#include "runtime/TermTable.h"

#include "core/clerror.h"
#include "runtime/expr.h"

double TermTable::value(int unknown, int op) const {
  // With a width of 10, unknown 1 and op dx (2) give entry 12.
  const int at = unknown * width + op;
  switch (code[at]) {
    case kAbsent: return 0;
    case 0: return 1;
    case 1: return -1;
    case 2: return 1 / coefficient[at]->eval();
    case 3: return -1 / coefficient[at]->eval();
    case 4: return coefficient[at]->eval();
    case 5: return -coefficient[at]->eval();
    default: throw ErrorExec(Chaine(" Internal bug please fill bug report "));
  }
}
