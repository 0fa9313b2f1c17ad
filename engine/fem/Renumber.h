#pragma once
#include <cstdint>
#include <vector>

#include "fem/VertexGraph.h"

class Grid;

// Vertices sharing a triangle of g, each listed once in the order its triangles meet it, the vertex
// itself included. False (and graph left incomplete) when the lists would exceed 10 entries per
// vertex.
bool GridGraph(const Grid& g, VertexGraph& graph);

// Sum over the vertices of (number - smallest number among the vertex and its neighbours + 1).
int64_t ProfileOf(const VertexGraph& graph, const std::vector<int>& number);

// Gibbs-Poole-Stockmeyer numbering, one connected component after the other: number[old] = new.
// Sorts every neighbour list by increasing degree on the way.
std::vector<int> GpsNumbering(VertexGraph& graph);
