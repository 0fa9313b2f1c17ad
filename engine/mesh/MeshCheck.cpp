#include "mesh/MeshCheck.h"

#include <cstdio>

#include "lang/clerror.h"

namespace zent {

void raiseMeshCheck(MeshCheck code, const char* text) {
  std::fprintf(stderr, "Error Assert:%s (mesh generator check %d)\n", text, static_cast<int>(code));
  std::fflush(stderr);
  raiseMeshFatal(static_cast<int>(code));
}

}  // namespace zent
