#include "runtime/vtkfiles.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "core/AtomicFile.h"
#include "core/ShortestText.h"
#include "core/clerror.h"
#include "core/verbosity.h"
#include "fem/Function.h"
#include "fem/Grid.h"
#include "lang/iden.h"
#include "meshio/PvdWrite.h"
#include "meshio/VtuWrite.h"
#include "runtime/CTab.h"
#include "runtime/TimeSeries.h"
#include "runtime/expr.h"

namespace {

[[noreturn]] void refuse(const std::string& name, const std::string& why) {
  throw ErrorExec(Chaine(("save: " + name + ": " + why).c_str()));
}

VtuMesh vtuMeshOf(const Grid& g) {
  VtuMesh m;
  for (int i = 0; i < g.nv; ++i) {
    m.x.push_back(g.v[i].x);
    m.y.push_back(g.v[i].y);
    m.vertexLabels.push_back(g.v[i].where);
  }
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    m.triangles.push_back({g.number(t.v[0]), g.number(t.v[1]), g.number(t.v[2])});
    m.regions.push_back(t.where);
  }
  for (int k = 0; k < g.ne; ++k) {
    const GridEdge& e = g.e[k];
    if (!e.boundary()) continue;
    m.edges.push_back({g.number(e.in), g.number(e.out)});
    m.edgeLabels.push_back(e.where);
    m.edgeTriangles.push_back(g.number(e.owner()));
  }
  return m;
}

void writeVtu(const std::string& name, const Grid& g, const std::vector<VtuField>& fields, bool asText) {
  AtomicFile file(name);
  WriteVtu(file.stream(), vtuMeshOf(g), fields, asText ? VtuEncoding::ascii : VtuEncoding::binary);
  file.commit();
}

// The arrays values[first...] with their common grid, refused unless each is an array with values.
const Grid& arrayFields(const std::string& name, const std::vector<SavedValue>& values, std::size_t first,
                        std::vector<VtuField>& fields) {
  const Grid* g = nullptr;
  std::set<std::string> names;
  for (std::size_t k = first; k < values.size(); ++k) {
    const Iden* a = values[k].array;
    if (!a) refuse(name, "value " + std::to_string(k + 1) + " is not the name of an array");
    const Function& f = *static_cast<const CTab*>(a->object);
    const bool p0 = f.element == &Element::p0();
    if (!p0 && f.element != &Element::p1()) refuse(name, a->name + " is not a P1 or P0 array");
    if (!f.g || !f.values.cc) refuse(name, a->name + " has no values yet");
    if (g && f.g != g) refuse(name, a->name + " is not on the mesh of " + fields.front().name);
    if (!names.insert(a->name).second) refuse(name, a->name + " is given twice");
    g = f.g;
    fields.push_back({a->name, p0, std::vector<double>(f.values.cc, f.values.cc + f.values.size)});
  }
  if (!g) refuse(name, "there is no array to write");
  return *g;
}

}  // namespace

bool vtkAsText(const Iden* vtkascii) { return vtkascii && vtkascii->value && vtkascii->value[0] != 0; }

void saveMeshVtu(const Grid& g, const std::string& name, bool asText) { writeVtu(name, g, {}, asText); }

void saveArraysVtu(const std::string& name, const std::vector<SavedValue>& arrays, bool asText) {
  std::vector<VtuField> fields;
  const Grid& g = arrayFields(name, arrays, 0, fields);
  if (verbosity >= 0) std::printf("\t\t save  %zu arrays grid = %d in %s\n", fields.size(), g.identity(), name.c_str());
  writeVtu(name, g, fields, asText);
}

void saveTimeStep(const std::string& name, const std::vector<SavedValue>& values, bool asText) {
  const double t = values.front().value->eval();
  if (!std::isfinite(t)) refuse(name, "the time of a step must be a finite number, not " + shortestText(t));
  std::vector<VtuField> fields;
  const Grid& g = arrayFields(name, values, 1, fields);

  const std::filesystem::path pvd(name);
  const std::string key = std::filesystem::absolute(pvd).lexically_normal().string();
  std::vector<engine::TimeSeriesStep> steps;
  // A series goes on while this session writes it with growing times; anything else starts it again.
  if (auto known = engine::timeSeries.find(key); known != engine::timeSeries.end() && t > known->second.back().time)
    steps = known->second;
  char number[16];
  std::snprintf(number, sizeof number, "_%04zu.vtu", steps.size());
  const std::string stepFile = pvd.stem().string() + number;
  steps.push_back({t, stepFile});
  const std::string stepName = (pvd.parent_path() / stepFile).string();
  if (verbosity >= 0)
    std::printf("\t\t save  step %zu t = %s grid = %d in %s\n", steps.size() - 1, shortestText(t).c_str(),
                g.identity(), stepName.c_str());
  writeVtu(stepName, g, fields, asText);
  {
    std::vector<PvdStep> entries;
    for (const auto& s : steps) entries.push_back({s.time, s.file});
    AtomicFile file(name);
    WritePvd(file.stream(), entries);
    file.commit();
  }
  engine::timeSeries[key] = std::move(steps);
}
