/*
 * Turns a mesh file into a finished Triangles. ReadMeshFile chooses the layout by the opening
 * keyword first and by the name's ending second, then hands the open input to one reader. VTK data
 * is rewritten as keyword text and goes through ReadMesh, so it meets the same checks as a keyword
 * file. After a fixed-layout reader the geometry is built here, while ReadMesh settles its own;
 * both paths then share the final steps.
 */
#include "meshio/MeshRead.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/ShortestText.h"

#include "core/clerror.h"
#include "mesh/MeshGeom.h"
#include "meshio/MeshInput.h"
#include "meshio/MeshReadSupport.h"
#include "meshio/VtuRead.h"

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
  return n >= e && std::strcmp(name + n - e, ending) == 0;
}

// The mesh of a VTK file in the keyword format, numbers exact, for the keyword reader.
std::string keywordText(const VtuMesh& m) {
  // The order matters to the reader: it refuses Vertices before Dimension and Triangles before
  // Vertices.
  std::string t = "MeshVersionFormatted 2\nDimension 2\nVertices\n" + std::to_string(m.x.size()) + "\n";
  for (std::size_t i = 0; i < m.x.size(); ++i) {
    appendShortest(t, m.x[i]);
    t += ' ';
    appendShortest(t, m.y[i]);
    t += ' ' + std::to_string(m.vertexLabels[i]) + '\n';
  }
  t += "Triangles\n" + std::to_string(m.triangles.size()) + "\n";
  for (std::size_t k = 0; k < m.triangles.size(); ++k) {
    // VtuMesh numbers vertices from 0, the keyword format from 1: triangle (0, 1, 2) of region 5
    // becomes "1 2 3 5".
    for (int32_t v : m.triangles[k]) t += std::to_string(v + 1) + ' ';
    t += std::to_string(m.regions[k]) + '\n';
  }
  // Without edges the section is left out, so the vertices keep the metric set at allocation.
  if (!m.edges.empty()) {
    t += "Edges\n" + std::to_string(m.edges.size()) + "\n";
    for (std::size_t k = 0; k < m.edges.size(); ++k)
      t += std::to_string(m.edges[k][0] + 1) + ' ' + std::to_string(m.edges[k][1] + 1) + ' ' +
           std::to_string(m.edgeLabels[k]) + '\n';
  }
  return t + "End\n";
}

}  // namespace

std::unique_ptr<Triangles> ReadMeshFile(const char* name, double cutoff, bool* edgesGiven) {
  auto th = std::make_unique<Triangles>(0, nullptr, name);
  th->onDisk = 1;
  auto input = std::make_unique<MeshInput>(name);
  bool keyword = input->IsString("MeshVersionFormatted");
  // A keyword file is one whatever its name; any other .vtu is read as VTK, in the keyword format.
  if (!keyword && EndsWith(name, ".vtu")) {
    if (verbosity > 1) std::printf(" -- ReadMesh .vtu file %s\n", name);
    input = std::make_unique<MeshInput>(name, keywordText(ReadVtu(name)));
    // The new reader starts at the top of the generated text, so the keyword must be consumed
    // again before the version.
    keyword = input->IsString("MeshVersionFormatted");
  }
  MeshInput& in = *input;
  bool edges = false;
  if (keyword) {
    int version = 0;
    in >> version;
    edges = ReadMesh(*th, in, version, cutoff);
  } else {
    const Format* format = nullptr;
    for (const Format& f : formats)
      if (EndsWith(name, f.ending)) format = &f;
    if (!format) {
      std::fprintf(stderr, " Unkwon type mesh %s\n", name);
      raiseMeshFatal(2);
    }
    format->read(*th, in);
    // Taken before ConsGeometry, so it tells what the reader itself stored.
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
