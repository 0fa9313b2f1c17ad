#pragma once
#include <limits>
#include <string>
#include <vector>

namespace picture {

// A triangulation as plain arrays, all numbers counted from 0.
struct MeshArrays {
  std::vector<double> x, y;           // one per vertex
  std::vector<int> triangles;         // three vertex numbers per triangle
  std::vector<int> boundary;          // two vertex numbers per boundary edge, the domain on their left
  std::vector<int> boundaryLabels;    // one per boundary edge
  int vertexCount() const { return int(x.size()); }
  int triangleCount() const { return int(triangles.size() / 3); }
  int boundaryCount() const { return int(boundary.size() / 2); }
};

// What a layer shows on its mesh.
enum class Shading {
  edges,      // the mesh itself
  vertices,   // colour bands and isolines of one value per vertex, linear on each triangle
  triangles,  // each triangle filled with its own value
  surface,    // the vertex values as a lit surface seen from above at an angle
};

struct Layer {
  MeshArrays mesh;
  Shading shading = Shading::edges;
  std::vector<double> values;  // per vertex or per triangle, as the shading says
};

// One page: its layers drawn in order, on the same axes and the same colour scale.
struct Picture {
  std::string title;
  std::vector<Layer> layers;
  // The values the colour scale spans; when not finite the layers' own finite values set it.
  double low = std::numeric_limits<double>::quiet_NaN();
  double high = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace picture
