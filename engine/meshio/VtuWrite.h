#pragma once
#include <ostream>
#include <vector>

#include "meshio/VtuMesh.h"

// VTK XML unstructured grid of the mesh and the fields: every array inline, in base64 with a UInt64
// byte count before it, or as decimal text that reads back as the same numbers.
enum class VtuEncoding { binary, ascii };
void WriteVtu(std::ostream& out, const VtuMesh& mesh, const std::vector<VtuField>& fields, VtuEncoding encoding);
