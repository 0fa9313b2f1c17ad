#include "fem/MatProfile.h"

template class MatProfile<float>;
template class MatProfile<MatN<float, 2>>;
template class MatProfile<MatN<float, 3>>;
template class MatProfile<MatN<float, 4>>;
template class MatProfile<MatN<float, 5>>;
