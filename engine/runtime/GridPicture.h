#pragma once
#include <string>

#include "graphics/Picture.h"

class Grid;

// The grid's vertices, triangles and boundary edges with their labels, as a picture draws them.
picture::MeshArrays gridArrays(const Grid& g);

// The grid's edges, its boundary thicker with its labels, under the title.
picture::Picture meshPicture(const Grid& g, std::string title);
