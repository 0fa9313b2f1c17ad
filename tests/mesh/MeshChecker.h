#pragma once
#include <string>
#include <vector>

#include "mesh/Mesh2.h"

// Faults found in a triangulation: broken adjacency symmetry, a triangle that is not
// counter-clockwise or whose det is stale, a vertex whose triangle link misses it and, when
// delaunay is set, a pair of neighbours whose opposite vertex lies strictly inside the other's
// circumcircle (decided exactly).
std::vector<std::string> CheckTriangulation(const zent::Triangles& th, bool delaunay);

// Point sets to triangulate: n uniform points in the unit square (the same for the same seed), and the
// k × k integer grid, whose squares are all co-circular.
std::vector<zent::R2> RandomPoints(int n, unsigned seed);
std::vector<zent::R2> GridPoints(int k);

// Fills th with the given points (capacity permitting) as its vertices.
void SetVertices(zent::Triangles& th, const std::vector<zent::R2>& pts);

// Runs f and returns the code of the generator's fatal error it raises (-1 when none).
template <class F>
int FatalCode(F&& f, std::string* message = nullptr);

#include "MeshChecker.inl"
