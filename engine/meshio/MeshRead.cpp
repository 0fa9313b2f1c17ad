/*
 * Turns a mesh file into a finished Triangles. The leading keyword picks either ReadMesh, which
 * settles the geometry itself, or a reader from the formats table, after which the geometry is
 * built here from the raw mesh. Both paths then meet for the integer coordinates and the hole
 * filling.
 */
#include "meshio/MeshRead.h"

#include <cstdio>
#include <cstring>

#include "core/clerror.h"
#include "mesh/MeshGeom.h"
#include "meshio/MeshInput.h"
#include "meshio/MeshReadSupport.h"

namespace zent {

namespace {

using FormatReader = void (*)(Triangles&, MeshInput&);

struct Format {
  const char* ending;
  FormatReader read;
};

constexpr Format formats[] = {{".am_fmt", ReadAmFmt}, {".am", ReadAm},     {".amdba", ReadAmdba},
                              {".msh", ReadMsh},      {".nopo", ReadNopo}, {".ftq", ReadFtq}};

bool EndsWith(const char* name, const char* ending) {
  const std::size_t n = std::strlen(name), e = std::strlen(ending);
  // The length test keeps name + n - e from pointing before the name.
  return n >= e && std::strcmp(name + n - e, ending) == 0;
}

}  // namespace

std::unique_ptr<Triangles> ReadMeshFile(const char* name, double cutoff, bool* edgesGiven) {
  auto th = std::make_unique<Triangles>(0, nullptr, name);
  th->onDisk = 1;
  MeshInput in(name);
  bool edges = false;
  if (in.IsString("MeshVersionFormatted")) {
    int version = 0;
    in >> version;
    edges = ReadMesh(*th, in, version, cutoff);
  } else {
    const Format* format = nullptr;
    // No ending is the tail of another, so at most one entry matches.
    for (const Format& f : formats)
      if (EndsWith(name, f.ending)) format = &f;
    if (!format) {
      std::fprintf(stderr, " Unkwon type mesh %s\n", name);
      raiseMeshFatal(2);
    }
    format->read(*th, in);
    // Taken before ConsGeometry, so it tells only of edges the format's reader stored.
    edges = th->nbe > 0;
    th->ConsGeometry(cutoff);
    th->Gh->Complete();
  }
  // A geometry given without vertices or triangles leaves nothing to fill.
  fileCheck(in, th->nbv > 0 && th->nbt > 0, "vertices and triangles given");
  th->SetInCoor();
  th->FillHoleInMesh();
  if (edgesGiven) *edgesGiven = edges;
  return th;
}

}  // namespace zent
