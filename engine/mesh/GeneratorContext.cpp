/*
 * Defines the generator's per-thread values and swaps them with a session's; a second identical
 * swap undoes the first, so one call serves both entry and exit.
 */
#include "mesh/GeneratorContext.h"

#include <utility>

#include "mesh/Mesh2.h"

namespace zent {

// Starting values come from a default context, which keeps the defaults in one place.
thread_local const Triangles* currentMesh = GeneratorContext{}.currentMesh;
thread_local int32_t maxVertices = GeneratorContext{}.maxVertices;
thread_local int32_t NbUnSwap = 0;
thread_local int builtMeshes = 0;
thread_local int longMeasureWarnings = 0;

void GeneratorContext::exchange() noexcept {
  std::swap(currentMesh, zent::currentMesh);
  std::swap(maxVertices, zent::maxVertices);
  std::swap(NbUnSwap, zent::NbUnSwap);
  std::swap(builtMeshes, zent::builtMeshes);
  std::swap(longMeasureWarnings, zent::longMeasureWarnings);
}

}  // namespace zent
