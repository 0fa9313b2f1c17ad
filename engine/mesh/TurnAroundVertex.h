#pragma once
#include "mesh/Mesh2.h"

namespace zent {

// Position while turning around the vertex at corner iv of t. The current side, (iv+1)%3, runs
// from the previous neighbour to the vertex; crossing it reaches the next triangle around it.
struct TurnAroundVertex {
  Triangle* t;
  int iv;

  int side() const { return NextEdge[iv]; }
  Vertex* vertex() const { return t->v[iv]; }
  // The neighbour at the start of the current side.
  Vertex* neighbour() const { return t->v[PreviousEdge[iv]]; }
  Triangle* across() const { return t->adj[side()]; }
  void step() {
    const int e = t->AdjSide(side());
    t = t->adj[side()];
    iv = NextEdge[e];
  }
};

}  // namespace zent
