#pragma once

class Grid;

namespace zent {

class Triangles;

// Fills the empty grid from Th: the triangles inside the domain come first in Th (grouped by
// sub-domain) and grid triangle k is Th's triangle k; the edges are Th's Edges, with their refs as
// labels, then the other sides. The grid then refers to Th and its geometry, but no reference count
// is changed: the caller makes the grid the holder of Th and takes one count on Th->Gh.
void ConvertToGrid(Grid& grid, Triangles& Th);

}  // namespace zent
