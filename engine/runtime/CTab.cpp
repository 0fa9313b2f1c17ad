/*
 * Evaluates a finite-element array at the current point and ties it to a grid. When the context
 * runs on the array's own grid, its triangle or vertex gives the value without a search; otherwise
 * the point is located in the mesh. Discontinuous arrays branch off before any of this.
 */
#include "runtime/CTab.h"

#include "fem/Grid.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "mesh/Locate.h"
#include "runtime/evalcontext.h"

namespace {

// The identifier holds a counted reference on the grid it names.
void rebind(Iden* mesh, Grid* G) {
  if (!mesh) return;
  Grid* old = static_cast<Grid*>(mesh->object);
  if (old == G) return;
  // The new reference is counted before the old one is released; a name already on G returned
  // above with its count unchanged.
  if (G) ++G->NbRef;
  mesh->object = G;
  if (old) old->release();
}

}  // namespace

double CTab::eval(double a, double b) const {
  requireValues();
  if (!element->continuous()) return evalDiscontinuous(a, b);
  if (g == context->grid) {
    if (context->triangle >= 0)
      return valueOnTriangle(context->triangle, context->lambda[0], context->lambda[1], context->lambda[2]);
    // A continuous array stores its vertex values first, so the vertex number is the index.
    if (context->vertex >= 0) return values[context->vertex];
  }
  if (!g->Th || space().size() > values.size) AssertFail(true, "g->Th && g->nv <= size", "analyse", __LINE__);
  return valueAtPoint(a, b);
}

double CTab::evalDiscontinuous(double a, double b) const {
  // One value per triangle: the check is against nt.
  if (!g->Th || space().size() > values.size) AssertFail(true, "g->Th && g->nt <= size", "analyse", __LINE__);
  if (g == context->grid) {
    // The triangle goes before the vertex: assemble sets both at a corner, where each triangle can
    // have its own value.
    if (context->triangle >= 0)
      return valueOnTriangle(context->triangle, context->lambda[0], context->lambda[1], context->lambda[2]);
    if (context->vertex >= 0) return valueAtVertex(context->vertex);
  }
  double w[3];
  const int kt = zent::LocateInside(g->Th, a, b, w);
  if (kt < 0) return 0;
  if (kt >= g->nt) AssertFail(true, "kt>=0 && kt < g->nt", "analyse", __LINE__);
  return interpolate(kt, w);
}

void CTab::attach(Grid* G) {
  Function::attach(G);
  rebind(mesh, G);
}
