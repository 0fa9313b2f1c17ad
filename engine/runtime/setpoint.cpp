/*
 * Loads one evaluation point into the variables that expressions read, with a unit normal when a
 * vertex or an edge supplies one.
 */
#include <cmath>

#include "fem/Grid.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/evalcontext.h"

void EvalContext::SetPoint(int onTri, double px, double py, int lab, const double* lam, int vtx, int code, int tri) {
  x->value[0] = px;
  y->value[0] = py;
  label->value[0] = double(lab);
  edgeCode = code;
  vertex = vtx;
  onTriangle = onTri;
  triangle = tri;
  if (lam)
    for (int i = 0; i < 3; ++i) lambda[i] = lam[i];
  if (vtx >= 0 && grid && vtx < grid->normal.size) {
    nrmlx->value[0] = grid->normal[vtx].x;
    nrmly->value[0] = grid->normal[vtx].y;
  }
  if (onTri && code >= 10 && code <= 99 && lab && grid && tri >= 0) {
    const GridTriangle& t = grid->t[tri];
    // The code packs two local vertices, the first plus one: 12 gives a = 0 and b = 2.
    const int a = code / 10 - 1, b = code % 10;
    if (a > 2 || b > 2) return;
    const double dx = t.v[b]->x - t.v[a]->x, dy = t.v[b]->y - t.v[a]->y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (std::fabs(len) < 1e-30)
      throw ErrorExec(Chaine(" Boundary points are too close: can't get the normal. "));
    // The normal points left of the direction a to b: (0,0) to (2,0) gives (0, 1).
    nrmlx->value[0] = -dy / len;
    nrmly->value[0] = dx / len;
  }
}
