#pragma once
#include <string>

#include "graphics/Picture.h"

class Grid;

// The grid's vertices, triangles and boundary edges with their labels, as a picture draws them.
picture::MeshArrays gridArrays(const Grid& g);

// The same cut at the side midpoints, each triangle into four (fem/Quarters.h): the vertices are the
// P2 support points in their space's order, the boundary sides come in halves.
picture::MeshArrays quarterArrays(const Grid& g);

// The grid's edges, its boundary thicker with its labels, under the title.
picture::Picture meshPicture(const Grid& g, std::string title);
