/*
 * Answers the screen calls without a screen: drawing calls return at once and the queries give
 * constants. The one state is the shared window, which cadre stores and getcadre and the two
 * inside tests read back.
 */
#include "graphics/ScreenGraphics.h"

#include <algorithm>

#include "graphics/GraphicsContext.h"

using graphics_state::window;

extern "C" {

void showgraphic() {}
void GetScreenSize(int*, int*) {}
void SetColorTable(int) {}
void cadreortho(float, float, float) {}
void cercle(float, float, float) {}
void closegraphique() {}
void couleur(int) {}
void coutmode(short) {}
void fillpoly(int, float*) {}
void initgraphique() {}
void myexit(int) {}
void penthickness(int) {}
void plotstring(const char*) {}
void pointe(float, float) {}
void raffpoly(int, float*) {}
void rattente(int) {}
void reffecran() {}
void rlineto(float, float) {}
void rmoveto(float, float) {}

char Getxyc(float*, float*) { return '0'; }
float GetHeigthFont() { return 1.0f; }
int LaCouleur() { return 0; }

void cadre(float xmin, float xmax, float ymin, float ymax) {
  window.set = true;
  window.xmin = xmin;
  window.xmax = xmax;
  window.ymin = ymin;
  window.ymax = ymax;
}

void getcadre(float* xmin, float* xmax, float* ymin, float* ymax) {
  *xmin = window.xmin;
  *xmax = window.xmax;
  *ymin = window.ymin;
  *ymax = window.ymax;
}

int InPtScreen(float x, float y) {
  // Points on the edges count as inside.
  return window.xmin <= x && x <= window.xmax && window.ymin <= y && y <= window.ymax;
}

int InRecScreen(float x0, float y0, float x1, float y1) {
  if (!window.set) return 1;
  // The corners may come in any order, so each axis is sorted first. Touching is enough: with a
  // window from 0 to 1, a rectangle from x = 2 to x = 1 still meets it in x.
  return std::max(x0, x1) >= window.xmin && std::min(x0, x1) <= window.xmax && std::max(y0, y1) >= window.ymin &&
         std::min(y0, y1) <= window.ymax;
}
}
