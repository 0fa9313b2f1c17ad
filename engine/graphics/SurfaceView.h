#pragma once
#include <vector>

#include "graphics/ColorScale.h"
#include "graphics/Picture.h"

namespace picture {

// The surface of height values over a mesh, seen from the front left and above, projected on the page
// plane in the mesh's units.
struct SurfaceView {
  // The surface's vertices, then their feet on the floor; the boundary runs along the floor.
  MeshArrays mesh;
  std::vector<int> order;     // the triangles from the farthest to the nearest
  std::vector<double> light;  // per triangle, 0 turned away from the light, 1 facing it
};

// The highest value stands at 0.4 of the mesh's extent above the lowest; values that are not numbers
// stay on the floor.
SurfaceView viewSurface(const MeshArrays& m, const std::vector<double>& values, const ColorScale& s);

}  // namespace picture
