#pragma once
#include <cstddef>

namespace zent {

// Memory of the vertex and triangle arrays of a mesh. They are read at random (point location,
// swaps), so a large one is asked for in huge pages: with 4 KiB pages nearly every access to a
// mesh of 10^6 vertices would also miss the address translation cache. Every array starts on a
// cache line, so that one vertex record is one line.
void* AllocateMeshArray(std::size_t bytes);
void FreeMeshArray(void* p) noexcept;

}  // namespace zent
