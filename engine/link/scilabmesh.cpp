/*
 * Builds a mesh from the host's vertex and triangle arrays and runs it through MeshCode under an
 * identifier kept outside the Analyser's table.
 */
#include "link/scilabmesh.h"

#include <cmath>
#include <memory>

#include "fem/Grid.h"
#include "core/clerror.h"
#include "link/hostcall.h"
#include "link/meshexchange.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "runtime/meshbuild.h"

namespace {

[[noreturn]] void cannotCreate() { throw ErrorExec(Chaine("Create scilab mesh")); }

}  // namespace

Grid* Iscilabmesh::build() const {
  if (nv < 3 || nt < 1) cannotCreate();
  // With nv = 4 this covers indices 0 to 7, the x and y columns; the labels start at 8.
  for (int i = 0; i < 2 * nv; ++i)
    if (!std::isfinite(vertices[i])) cannotCreate();
  std::unique_ptr<zent::Triangles> th;
  try {
    th = std::make_unique<zent::Triangles>(nv, vertices, nt, triangles);
  } catch (const Error&) {
    // Whatever Error the constructor throws reaches the host as the one message above.
    cannotCreate();
  }
  th->MakeQuadTree();
  auto g = std::make_unique<Grid>();
  g->vertexLabels = true;  // the host gives labels on vertices only
  return convertMesh(std::move(g), std::move(th), true, 1);
}

HostMesh::~HostMesh() {
  if (Grid* g = meshGrid(&iden)) g->release();
}

extern "C" void put_scilab_mesh_(char* name, double* vertices, int* nv, int* triangles, int* nt, char* msg,
                                 int* status) {
  const velmora::SessionScope session(velmora::Session::byDefault());
  *status = 0;
  hostCall(msg, status, [&] {
    Analyser& a = hostAnalyser("(Scilink.h : put_scilab_mesh)");
    // These nodes stay with the Analyser after the call, but the borrowed arrays are read during
    // execute, which therefore runs at once.
    HostMesh* mesh = a.make<HostMesh>(name);
    a.make<MeshCode>(a.make<Iscilabmesh>(vertices, *nv, triangles, *nt), &mesh->iden, &a)->execute();
  });
  std::fflush(stdout);
}
