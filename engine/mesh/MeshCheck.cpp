#include "mesh/MeshCheck.h"

#include "core/clerror.h"

namespace zent {

// The check's text is for developers; the user reads the generator's fatal error and its number.
void raiseMeshCheck(MeshCheck code, const char*) { raiseMeshFatal(static_cast<int>(code)); }

}  // namespace zent
