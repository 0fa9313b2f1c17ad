/*
 * Builds a truncated mesh by evaluating the keep and region expressions at each grid triangle's
 * centroid and handing the integer results to TruncateMesh, whose new mesh is then converted to a
 * grid. Grid triangle i must be generator triangle i, since the arrays are filled by grid number
 * and read with the generator mesh.
 */
#include <algorithm>
#include <cstdio>
#include <vector>

#include "fem/Grid.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/TruncateMesh.h"
#include "runtime/expr.h"
#include "runtime/meshbuild.h"
#include "runtime/meshexpr.h"
#include "core/toint.h"

namespace {

// The clamp comes before the conversion so that large values fit: 1e9 gives 32000. A keep value of
// 0.7 truncates to 0.
int clamped(double v) { return truncToInt(std::clamp(v, -32000.0, 32000.0)); }

}  // namespace

Grid* Etruncmesh::build() const {
  ContextRestore restore(*an);
  if (!mesh || mesh->type != Iden::maillage) AssertFail(true, "idgrid && idgrid->type ==Iden::maillage", "analyse", __LINE__);
  Grid* go = &builtGrid(mesh, "truncation");
  if (!go->Th) raiseNotBuilt(mesh, "truncation");
  // Indexed by generator triangle; those outside the domain stay 0.
  std::vector<int> keepOf(std::max(go->Th->nbt, go->nt), 0), labelOf(keepOf.size(), 0);
  const double third[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
  const int onTriangle = an->onTriangle;
  for (int i = 0; i < go->nt; ++i) {
    const GridTriangle& t = go->t[i];
    double cx = 0, cy = 0;
    for (const GridVertex* p : t.v) {
      cx += p->x / 3;
      cy += p->y / 3;
    }
    an->SetPoint(0, cx, cy, t.where, third, -1, -1, i);
    keepOf[i] = clamped(keep->eval());
    labelOf[i] = region ? clamped(region->eval()) : 1;
    an->onTriangle = onTriangle;
  }
  auto g = std::make_unique<Grid>();
  if (verbosity >= 0) std::printf("\n");
  std::unique_ptr<zent::Triangles> th = zent::TruncateMesh(*go->Th, keepOf.data(), labelOf.data());
  if (!th) throw ErrorExec(Chaine("trunc triangulation"));
  return convertMesh(std::move(g), std::move(th), true, 0);
}
