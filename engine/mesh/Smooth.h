#pragma once
#include "mesh/Mesh2.h"

namespace zent {

// Quality of the quadrilateral a, b, c, d (in this order): 1 minus the largest |cosine| of its
// corner angles, each measured in its corner's metric; the smallest corner cross product of the
// unit sides (<= 0) when it is not strictly convex.
double QuadQuality(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);

// Moves p toward the mean of its neighbours placed at unit metric length, by the fraction omega,
// unless that turns a surrounding triangle over or spoils a quadrilateral; the metric comes from
// the background bth, searched from tstart (updated). Returns the squared length of the attempted
// move, 0 when p has fewer than four neighbours or lies on the convex hull.
double SmoothVertex(Vertex& p, Triangles& th, Triangles& bth, Triangle*& tstart, double omega);

}  // namespace zent
