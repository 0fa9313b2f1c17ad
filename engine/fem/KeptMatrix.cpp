#include "fem/KeptMatrix.h"

#include <algorithm>

#include "fem/Grid.h"
#include "lang/clerror.h"
#include "lang/iden.h"

KeptMatrix& keptMatrixOf(Iden* name) {
  if (name->type != Iden::matrice || !name->object) AssertFail(true, "matrix name", "solve", __LINE__);
  return *static_cast<KeptMatrix*>(name->object);
}

template <class T>
std::unique_ptr<MatProfile<T>> newMatrixOn(const Grid& g) {
  return std::make_unique<MatProfile<T>>(g.nv, g.rowptr, g.jlow, g.jhigh);
}

// The row and entry counts say whether the mesh changed; the profile arrays are compared as well,
// since a different mesh with the same counts would otherwise be solved with foreign factors.
bool fitsGrid(const Profile& m, const Grid& g) {
  if (m.size != g.nv || m.nbcoef != g.rowptr[g.nv]) return false;
  return std::equal(m.jlow.cc, m.jlow.cc + m.size, g.jlow.cc) && std::equal(m.jhigh.cc, m.jhigh.cc + m.size, g.jhigh.cc);
}

template std::unique_ptr<MatProfile<float>> newMatrixOn(const Grid&);
template std::unique_ptr<MatProfile<MatN<float, 2>>> newMatrixOn(const Grid&);
template std::unique_ptr<MatProfile<MatN<float, 3>>> newMatrixOn(const Grid&);
template std::unique_ptr<MatProfile<MatN<float, 4>>> newMatrixOn(const Grid&);
template std::unique_ptr<MatProfile<MatN<float, 5>>> newMatrixOn(const Grid&);
