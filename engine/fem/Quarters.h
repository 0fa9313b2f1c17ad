#pragma once

// The four triangles a triangle is cut into at its side midpoints, as local degrees of freedom of P2
// (corners 0 to 2, then the midpoints of sides 0 to 2), each counterclockwise like the triangle: the
// pieces on which a picture or a file shows a P2 function's values at its midpoints.
constexpr int kQuarters[4][3] = {{0, 5, 4}, {5, 1, 3}, {4, 3, 2}, {3, 4, 5}};
