/*
 * Instantiates MatProfile once for each entry type the header declares extern.
 */
#include "fem/MatProfile.h"

template class MatProfile<double>;
template class MatProfile<MatN<double, 2>>;
template class MatProfile<MatN<double, 3>>;
template class MatProfile<MatN<double, 4>>;
template class MatProfile<MatN<double, 5>>;
