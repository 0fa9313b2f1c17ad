/*
 * Finds the kept matrix behind a matrix name, checking its type and object before the cast.
 */
#include "runtime/KeptMatrix.h"

#include "core/clerror.h"
#include "lang/iden.h"

KeptMatrix& keptMatrixOf(Iden* name) {
  if (name->type != Iden::matrice || !name->object) AssertFail(true, "matrix name", "solve", __LINE__);
  return *static_cast<KeptMatrix*>(name->object);
}
