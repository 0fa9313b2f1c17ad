#pragma once
#include <cstdint>
#include <vector>

namespace zent {

class SetOfEdges4;
class Triangles;

// Glues the triangles of th that share a side, numbering the sides' vertex pairs in `pairs`, where
// th's given edges already hold the numbers 0..nbe-1 (their sides are locked; HiddenSide is
// copied). Result st[pair]: 3·triangle + side for a side of one triangle, -2 - (3·triangle + side)
// of the first triangle for a glued side, -1 for a given edge that is no side. A side in a third
// triangle raises 9999. Prints the pair statistics at verbosity > 5.
std::vector<int32_t> GlueSharedSides(Triangles& th, SetOfEdges4& pairs);

}  // namespace zent
