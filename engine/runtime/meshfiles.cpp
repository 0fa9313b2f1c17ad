#include "runtime/meshfiles.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/AtomicFile.h"
#include "fem/Grid.h"
#include "runtime/plotpause.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "fem/GridFromMesh.h"
#include "meshio/MeshRead.h"
#include "meshio/MeshWrite.h"
#include "runtime/expr.h"
#include "runtime/filestreams.h"
#include "runtime/meshbuild.h"
#include "runtime/textpart.h"
#include "runtime/vtkfiles.h"
#include "core/verbosity.h"

namespace {

bool endsWith(const std::string& name, const char* ending) {
  const std::size_t e = std::strlen(ending);
  return name.size() >= e && name.compare(name.size() - e, e, ending) == 0;
}

using MeshWriter = void (*)(const zent::Triangles&, std::ostream&);

// The VTK writer alone has a text form.
template <MeshWriter write>
void generatorMesh(const Grid& g, const std::string& name, bool) {
  if (!g.Th) throw ErrorExec(Chaine(" savemesh: this mesh has no generator mesh to write in ") + Chaine(name.c_str()));
  AtomicFile out(name);
  try {
    write(*g.Th, out.stream());
  } catch (const Error&) {
    // The record formats stop at the first failed write with a message about records; the file is
    // what failed.
    if (out.stream().fail()) out.fail();
    throw;
  }
  out.commit();
}

void keywordMesh(const zent::Triangles& th, std::ostream& out) { zent::WriteMesh(out, th) << '\n'; }
void gridMsh(const Grid& g, const std::string& name, bool) { g.saveMsh(name.c_str()); }
void gridDbg(const Grid& g, const std::string& name, bool) { g.dump(name.c_str()); }

struct Format {
  const char* ending;  // null: any other name
  const char* trace;
  void (*write)(const Grid&, const std::string&, bool asText);
};

// Tested in order; the last one takes every other name.
constexpr Format formats[] = {
    {".am_fmt", "am_fmt", generatorMesh<zent::WriteAmFmt>}, {".am", "am", generatorMesh<zent::WriteAm>},
    {".nopo", "nopo", generatorMesh<zent::WriteNopo>},      {".amdba", "amdba", generatorMesh<zent::WriteAmdba>},
    {".msh", "msh", gridMsh},                               {".dbg", "dbg", gridDbg},
    {".vtu", "vtu", saveMeshVtu},                           {nullptr, "mesh out", generatorMesh<keywordMesh>}};

}  // namespace

Grid* Ireadmesh::build() const {
  const std::string name = buildText(file);
  {
    // Opened here first so that a missing file is reported by its name.
    InputFile in;
    openInputFile(in, name);
  }
  auto g = std::make_unique<Grid>();
  bool edgesGiven = false;
  std::unique_ptr<zent::Triangles> th = zent::ReadMeshFile(name.c_str(), -1, &edgesGiven);
  g->vertexLabels = !edgesGiven;
  // Not convertMesh: the flag is evaluated between the conversion and the renumbering.
  setBoundingBoxMetric(*th);
  zent::ConvertToGrid(*g, *th);
  th.release();  // g holds it now
  ++g->Gh->NbRef;
  if (renumber && renumber->eval() != 0) {  // NaN counts as nonzero
    if (verbosity >= 0) std::printf(" Warning renumbering \n");
    g->renumber();
  }
  g->prepare(0);
  showMesh(*g, *an->wait);
  return g.release();
}

void Isavemesh::execute() const {
  const Grid& g = builtGrid(mesh, "savemesh");
  const std::string name = buildText(file);
  const Format* f = formats;
  while (f->ending && !endsWith(name, f->ending)) ++f;
  if (verbosity > 1) std::printf("\t\t -- write %s file %s\n", f->trace, name.c_str());
  f->write(g, name, vtkAsText(an->vtkascii));
}
