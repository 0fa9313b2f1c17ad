#pragma once

struct Iden;
class Grid;

// The region a picture shows: a square of half-side radius around a centre.
struct PlotFrame {
  float cx = 0, cy = 0, radius = 0;
};

// Centre of the grid's bounding box and 1.1 times its larger half-side.
PlotFrame frameOf(const Grid& g);

// The wait after a picture, on the value of the variable wait (truncated). An even value goes on at
// once; an odd one reads a key and acts on it: zoom the frame around the point read, set wait, or
// ask for a redraw. Returns true when the picture must be drawn again.
bool pauseStep(Iden& wait, PlotFrame& frame, const Grid& g);

// Shows g on the screen, then waits; again while a redraw is asked.
// readmesh and truncated meshes show themselves this way.
void showMesh(const Grid& g, Iden& wait);
