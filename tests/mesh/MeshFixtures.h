#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mesh/Mesh2.h"

// Delaunay triangulation of pts (by insertion) whose Edge records are the given vertex pairs, not
// yet forced. The mesh lies on g when given.
std::unique_ptr<zent::Triangles> Triangulate(const std::vector<zent::R2>& pts,
                                             const std::vector<std::pair<int, int>>& edges,
                                             zent::Geometry* g = nullptr);

// Gives th the Edge records of the vertex pairs.
void SetEdges(zent::Triangles& th, const std::vector<std::pair<int, int>>& edges);

// Number of triangles having the side ab whose side word is locked on both of them; -1 when the
// side is not in exactly two triangles.
int LockedSidesBetween(const zent::Triangles& th, int a, int b);

// Vertices - edges + triangles of the triangles inside the domain (1 - number of holes when the
// domain is connected).
int EulerOfDomain(const zent::Triangles& th);

// Triangles inside the domain (with a sub-domain link).
int InsideTriangles(const zent::Triangles& th);

// Standard output and error written while f runs.
template <class F>
std::pair<std::string, std::string> Captured(F&& f);

#include "MeshFixtures.inl"
