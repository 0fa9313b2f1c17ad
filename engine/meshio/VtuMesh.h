#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A triangle mesh with its boundary edges as a VTK unstructured grid holds it: triangle cells, then
// line cells, vertices numbered from 0.
struct VtuMesh {
  std::vector<double> x, y;
  std::vector<int32_t> vertexLabels;
  std::vector<std::array<int32_t, 3>> triangles;  // counter-clockwise
  std::vector<int32_t> regions;
  std::vector<std::array<int32_t, 2>> edges;
  std::vector<int32_t> edgeLabels;
  std::vector<int32_t> edgeTriangles;  // the triangle each edge borders, for the cell values of its line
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
