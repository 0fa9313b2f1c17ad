/*
 * Works out the square in which a mesh is shown and handles the key wait after a picture. showMesh
 * sets the frame, then pauseStep may read a key and change that frame; the two repeat until
 * pauseStep returns false.
 */
#include "runtime/plotpause.h"

#include <algorithm>
#include <cstdio>

#include "fem/Grid.h"
#include "graphics/ConsoleHelpers.h"
#include "graphics/ScreenGraphics.h"
#include "lang/iden.h"
#include "core/toint.h"

PlotFrame frameOf(const Grid& g) {
  PlotFrame f;
  // An empty grid has no first vertex to start the bounds from, so its frame stays all zero.
  if (g.nv == 0) return f;
  float xmin = float(g.v[0].x), xmax = xmin, ymin = float(g.v[0].y), ymax = ymin;
  for (int i = 1; i < g.nv; ++i) {
    xmin = std::min(xmin, float(g.v[i].x));
    xmax = std::max(xmax, float(g.v[i].x));
    ymin = std::min(ymin, float(g.v[i].y));
    ymax = std::max(ymax, float(g.v[i].y));
  }
  f.cx = (xmin + xmax) / 2;
  f.cy = (ymin + ymax) / 2;
  // A mesh 4 wide and 2 high gets the radius 1.1 * 4 / 2 = 2.2.
  f.radius = 1.1f * std::max(xmax - xmin, ymax - ymin) / 2;
  return f;
}

bool pauseStep(Iden& wait, PlotFrame& frame, const Grid& g) {
  const int v = truncToInt(wait.value[0]);
  if (v % 2 == 0) return false;
  float x = frame.cx, y = frame.cy;
  // The traces are buffered: the user sees them before the wait.
  std::fflush(stdout);
  const char key = Getxyc(&x, &y);
  switch (key) {
    case 3: vl_erreur("Graphical stop. You enter ^c");
    case '+':
    case -3: frame = {x, y, frame.radius / 2}; return true;
    case '-':
    case -6: frame = {x, y, frame.radius * 2}; return true;
    case '0':
    case '1':
    case '2':
    // The digit outlasts this wait: after '2' later pauses go on at once, after '3' they still
    // read a key.
    case '3': wait.value[0] = float(key - '0'); return false;
    case '=': frame = frameOf(g); return true;
    case 'r': return true;
    default: return false;
  }
}

void showMesh(const Grid& g, Iden& wait) {
  PlotFrame frame = frameOf(g);
  do {
    reffecran();
    // Without a screen the outline itself would draw nothing: only the frame is set.
    cadreortho(frame.cx, frame.cy, frame.radius);
  } while (pauseStep(wait, frame, g));
}
