/*
 * Builds meshes from borders and binds them to mesh names. A mesh statement has its expression
 * build a grid, swaps that into the name, draws it if a picture is asked for, and makes it the
 * active mesh. For buildmesh the borders are evaluated into a shared point store, which becomes a
 * geometry, then a triangulation, then a grid. Unique pointers carry ownership along that path
 * until the name holds the grid as a raw pointer.
 */
#include "runtime/meshexpr.h"

#include <algorithm>
#include <cstdio>

#include "fem/Grid.h"
#include "runtime/GridPicture.h"
#include "graphics/PostScript.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "mesh/ConstGeometry.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "fem/GridFromMesh.h"
#include "runtime/expr.h"
#include "runtime/frontiere.h"
#include "runtime/meshbuild.h"
#include "runtime/textpart.h"

void raiseNotBuilt(const Iden* mesh, const char* statement) {
  throw ErrorExec(Chaine(" ") + Chaine(statement) + Chaine(": the mesh ") + Chaine(mesh ? mesh->name.c_str() : "") +
                  Chaine(" has not been built"));
}

Grid& builtGrid(const Iden* mesh, const char* statement) {
  Grid* g = meshGrid(mesh);
  if (!g) raiseNotBuilt(mesh, statement);
  return *g;
}

// The names keep their pointers, so no mesh of the table may be used after this call.
void releaseMeshGrids(IdenTable& table) {
  for (int i = 0; i < table.count(); ++i) {
    const Iden& id = table.at(i);
    if (id.type == Iden::maillage)
      if (Grid* g = meshGrid(&id)) g->release();
  }
}

void setBoundingBoxMetric(zent::Triangles& th) {
  const double L = std::max(th.pmax.x - th.pmin.x, th.pmax.y - th.pmin.y);
  // A box 4 wide and 2 high gives L = 4 and m = 1/16, so a length of 4 measures 1.
  const double m = 1 / (L * L);
  for (int i = 0; i < th.nbv; ++i) th.vertices[i].m = zent::Metric(m, 0, m);
}

std::unique_ptr<zent::Triangles> meshOfBorders(zent::Geometry& g) {
  std::unique_ptr<zent::Triangles> first = zent::Triangles::Generate(g);
  first->SplitInternalEdgeWithBorderVertices();
  // The copy holds just the room the mesh takes.
  auto th = std::make_unique<zent::Triangles>(*first, nullptr, nullptr);
  first.reset();
  th->MakeQuadTree();
  return th;
}

Grid* convertMesh(std::unique_ptr<Grid> g, std::unique_ptr<zent::Triangles> th, bool renumber, int prepareFlag) {
  setBoundingBoxMetric(*th);
  // Read before the conversion fills g: a grid that arrives with this geometry already has its
  // count and must not take a second.
  const bool holdsGeometry = g->Gh == th->Gh;
  zent::ConvertToGrid(*g, *th);
  th.release();  // g holds it now
  if (!holdsGeometry) ++g->Gh->NbRef;
  if (renumber) g->renumber();
  g->prepare(prepareFlag);
  return g.release();
}

void MeshCode::execute() const {
  if (expr) {
    const std::string picture = expr->picture ? buildText(expr->picture) : std::string();
    if (expr->picture) startPicture(pictureFile(picture).c_str());
    try {
      // The old grid is released only after the build, so a build that throws leaves the name with
      // its previous mesh.
      Grid* g = expr->build();
      if (Grid* old = meshGrid(mesh)) {
        if (verbosity >= 0)
          std::printf("\t\t DELREF %s fg %d %s NbRef=%d\n", mesh->name.c_str(), old->identity(),
                      old->Th ? old->Th->identity.c_str() : "", old->NbRef);
        mesh->object = nullptr;
        old->release();
      }
      mesh->object = g;
      // The name already holds the new grid, so a failed drawing drops the picture but not the
      // mesh.
      if (expr->picture) drawOnPage(meshPicture(*g, mesh->name));
    } catch (...) {
      if (expr->picture) abandonPicture();  // the old picture stays as it was
      throw;
    }
    if (expr->picture) finishPicture();
  }
  Grid* g = meshGrid(mesh);
  if (verbosity >= 0) std::printf("\t\tset the active mesh %s g = %d\n", mesh->name.c_str(), g ? g->identity() : 0);
  if (!g) raiseNotBuilt(mesh, "mesh");
  an->activeMesh = g;
}

namespace {

// Guards the shared border store against a nested build, which would clear it midway. The refused
// inner guard throws from its constructor, so its destructor does not run and the outer build's
// flag stays set.
class Once {
public:
  explicit Once(bool& flag) : flag_(flag) {
    if (flag_) throw ErrorExec(Chaine(" buildmesh cannot run inside the borders it meshes"));
    flag_ = true;
  }
  ~Once() { flag_ = false; }
  Once(const Once&) = delete;
  Once& operator=(const Once&) = delete;

private:
  bool& flag_;
};

}  // namespace

Grid* Ebuildmesh::build() const {
  ownFrontiere(*an);
  Frontiere& f = *an->frontiere;
  Once guard(f.building);
  // A first pass only measures the boundary, so that the merging tolerance follows its size.
  f.clear();
  borders->eval();
  f.step = 1;
  if (!f.initboundingbox) throw ErrorExec(Chaine("Error no point on the frontiere"));
  // A boundary 10 wide and 4 high gives a tolerance of 1e-4.
  f.tolerance = 1e-5 * std::max(f.xmax - f.xmin, f.ymax - f.ymin);
  borders->eval();

  auto g = std::make_unique<Grid>();
  if (f.nbp() == 0) throw ErrorExec(Chaine("Error no point on the frontiere"));
  g->Gh = zent::ConstGeometry(f.data());
  std::unique_ptr<zent::Triangles> th = meshOfBorders(*g->Gh);
  return convertMesh(std::move(g), std::move(th), true, 1);
}
