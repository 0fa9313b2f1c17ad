#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A triangle mesh with its boundary edges as a VTK unstructured grid holds it: triangle cells, then
// line cells, points numbered from 0. A quadratic mesh (for P2 values) also has a point in the middle
// of every edge, and its cells are quadratic triangles and edges.
struct VtuMesh {
  std::vector<double> x, y;
  std::vector<int32_t> vertexLabels;              // 0 for the middle points
  std::vector<std::array<int32_t, 3>> triangles;  // counter-clockwise
  std::vector<int32_t> regions;
  std::vector<std::array<int32_t, 2>> edges;
  std::vector<int32_t> edgeLabels;
  std::vector<int32_t> edgeTriangles;  // the triangle each edge borders, for the cell values of its line
  // Quadratic only: the middle points of each triangle's sides (0-1, 1-2, 2-0), and of each edge.
  std::vector<std::array<int32_t, 3>> triangleMiddles;
  std::vector<int32_t> edgeMiddles;
  bool quadratic() const { return !triangleMiddles.empty(); }
};

// The names of the mesh's own arrays: the language's names cannot hold a colon, so a function's name
// never takes one of them.
inline constexpr const char* kVtuRegionName = "velmora:region";  // cell data, 0 on line cells
inline constexpr const char* kVtuLabelName = "velmora:label";    // cell data (0 on triangles) and point data

// A function written with the mesh: one value per vertex (point data), or one per triangle (cell data;
// a line cell takes the value of the triangle it borders).
struct VtuField {
  std::string name;
  bool onTriangles = false;
  std::vector<double> values;
};
