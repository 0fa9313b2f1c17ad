#pragma once
#include <memory>

namespace zent {

class Triangles;

// The triangles of Tho inside the domain whose keep entry is nonzero (keep and label have Tho.nbt
// entries), as a new mesh named "trunc" on a geometry of its own; a side between a kept and a
// removed triangle becomes a boundary edge labelled by the kept triangle's label entry.
std::unique_ptr<Triangles> TruncateMesh(const Triangles& Tho, const int* keep, const int* label);

}  // namespace zent
