#pragma once
#include <cstdint>

namespace zent {

class Triangles;

// The generator's values that belong to a session. While the session runs on a thread they are that
// thread's own (currentMesh, maxVertices, NbUnSwap in Mesh2.h, and the two counters below), read
// where they are used; a session keeps a GeneratorContext and exchanges it with the thread's when it
// starts and ends an entry point.
struct GeneratorContext {
  const Triangles* currentMesh = nullptr;
  // A larger mesh would take gigabytes.
  int32_t maxVertices = 10000000;
  int32_t NbUnSwap = 0;
  int builtMeshes = 0;
  int longMeasureWarnings = 0;

  // Swaps these values with the calling thread's.
  void exchange() noexcept;
};

// Meshes built so far, numbering the identifier of each.
extern thread_local int builtMeshes;
// Warnings given about measures of more than 200 segments; the first ten are printed.
extern thread_local int longMeasureWarnings;

}  // namespace zent
