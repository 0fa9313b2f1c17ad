/*
 * Writes a mesh, alone or with arrays of values on it, as VTK files. The arrays to save are
 * checked first and gathered on the one grid they must share, then that grid is turned into the
 * point and cell lists the writer takes. When an array is P2 the mesh gets the edge middles as
 * extra points, and P1 values are extended to them. A time step writes its own .vtu file, then the
 * .pvd list of the steps so far, which engine::timeSeries remembers between calls.
 */
#include "runtime/vtkfiles.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "core/AtomicFile.h"
#include "core/ShortestText.h"
#include "core/clerror.h"
#include "core/verbosity.h"
#include "fem/Element.h"
#include "fem/Function.h"
#include "fem/Grid.h"
#include "fem/Space.h"
#include "lang/iden.h"
#include "meshio/PvdWrite.h"
#include "meshio/VtuWrite.h"
#include "runtime/CTab.h"
#include "runtime/TimeSeries.h"
#include "runtime/expr.h"

namespace {

// Never returns, so the checks that call it act as guards: the code after them may rely on what
// was tested.
[[noreturn]] void refuse(const std::string& name, const std::string& why) {
  throw ErrorExec(Chaine(("save: " + name + ": " + why).c_str()));
}

// With quadratic, the middle of edge k is point nv + k, as the P2 values number them.
VtuMesh vtuMeshOf(const Grid& g, bool quadratic) {
  VtuMesh m;
  for (int i = 0; i < g.nv; ++i) {
    m.x.push_back(g.v[i].x);
    m.y.push_back(g.v[i].y);
    m.vertexLabels.push_back(g.v[i].where);
  }
  const auto middle = [&](const GridEdge* e) { return g.nv + g.number(e); };
  // The points where the P2 values live.
  const Space p2(g, Element::p2());
  // Pushed in edge order straight after the vertices, which is what makes middle() right: with 100
  // vertices, edge 3 is point 103.
  for (int k = 0; quadratic && k < g.ne; ++k) {
    const auto [x, y] = p2.point(g.nv + k);
    m.x.push_back(x);
    m.y.push_back(y);
    m.vertexLabels.push_back(0);
  }
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    m.triangles.push_back({g.number(t.v[0]), g.number(t.v[1]), g.number(t.v[2])});
    m.regions.push_back(t.where);
    // Side i is opposite corner i: the side from corner 0 to 1 is side 2.
    if (quadratic) m.triangleMiddles.push_back({middle(t.e[2]), middle(t.e[0]), middle(t.e[1])});
  }
  for (int k = 0; k < g.ne; ++k) {
    const GridEdge& e = g.e[k];
    if (!e.boundary()) continue;
    m.edges.push_back({g.number(e.in), g.number(e.out)});
    m.edgeLabels.push_back(e.where);
    m.edgeTriangles.push_back(g.number(e.owner()));
    if (quadratic) m.edgeMiddles.push_back(middle(&e));
  }
  return m;
}

void writeVtu(const std::string& name, const VtuMesh& m, const std::vector<VtuField>& fields, bool asText) {
  AtomicFile file(name);
  WriteVtu(file.stream(), m, fields, asText ? VtuEncoding::ascii : VtuEncoding::binary);
  file.commit();
}

struct ArraysOnMesh {
  const Grid* g = nullptr;
  VtuMesh mesh;
  std::vector<VtuField> fields;
};

// The arrays values[first...] as fields of their common grid's mesh, quadratic when one is P2;
// refused unless each is an array with values.
ArraysOnMesh arrayFields(const std::string& name, const std::vector<SavedValue>& values, std::size_t first) {
  const Grid* g = nullptr;
  bool quadratic = false;
  std::set<std::string> names;
  std::vector<const CTab*> arrays;
  for (std::size_t k = first; k < values.size(); ++k) {
    const Iden* a = values[k].array;
    // The position counts from 1: in a time step the first array is values[1], reported as value
    // 2.
    if (!a) refuse(name, "value " + std::to_string(k + 1) + " is not the name of an array");
    const CTab& f = *static_cast<const CTab*>(a->object);
    if (!f.g || !f.values.cc) refuse(name, a->name + " has no values yet");
    if (g && f.g != g) refuse(name, a->name + " is not on the mesh of " + values[first].array->name);
    if (!names.insert(a->name).second) refuse(name, a->name + " is given twice");
    g = f.g;
    // One P2 array is enough to make the mesh quadratic for all of them.
    quadratic |= f.element == &Element::p2();
    arrays.push_back(&f);
  }
  // Reached when the list ends at first, as in a time step given a time and no array.
  if (!g) refuse(name, "there is no array to write");
  ArraysOnMesh out{g, vtuMeshOf(*g, quadratic), {}};
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    const Function& f = *arrays[k];
    // A copy, because P1 values get the edge middles appended, in the edge order of the mesh
    // points: ends of 2 and 4 add a 3.
    std::vector<double> v(f.values.cc, f.values.cc + f.values.size);
    // A P1 function is linear along an edge: its middle value is the mean of the ends'.
    if (quadratic && f.element == &Element::p1())
      for (int e = 0; e < g->ne; ++e) v.push_back(0.5 * (v[g->number(g->e[e].in)] + v[g->number(g->e[e].out)]));
    out.fields.push_back({values[first + k].array->name, !f.element->continuous(), std::move(v)});
  }
  return out;
}
}  // namespace

bool vtkAsText(const Iden* vtkascii) { return vtkascii && vtkascii->value && vtkascii->value[0] != 0; }

void saveMeshVtu(const Grid& g, const std::string& name, bool asText) {
  writeVtu(name, vtuMeshOf(g, false), {}, asText);
}

void saveArraysVtu(const std::string& name, const std::vector<SavedValue>& arrays, bool asText) {
  const ArraysOnMesh a = arrayFields(name, arrays, 0);
  if (verbosity >= 0)
    std::printf("\t\t save  %zu arrays grid = %d in %s\n", a.fields.size(), a.g->identity(), name.c_str());
  writeVtu(name, a.mesh, a.fields, asText);
}

void saveTimeStep(const std::string& name, const std::vector<SavedValue>& values, bool asText) {
  const double t = values.front().value->eval();
  if (!std::isfinite(t)) refuse(name, "the time of a step must be a finite number, not " + shortestText(t));
  const ArraysOnMesh a = arrayFields(name, values, 1);

  const std::filesystem::path pvd(name);
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(pvd, failed);
  // One file reached by two spellings, such as a.pvd and out/../a.pvd, must find the same series.
  // If the absolute path cannot be had, the name as given serves.
  const std::string key = (failed ? pvd : absolute).lexically_normal().string();
  std::vector<PvdStep> steps;
  // A series goes on while this session writes it with growing times; anything else starts it again.
  if (auto known = engine::timeSeries.find(key); known != engine::timeSeries.end() && t > known->second.back().time)
    steps = known->second;
  char number[16];
  // The size before the new step is added is its index: the first step is _0000.vtu. Four digits
  // are a minimum, so step 12345 gives _12345.vtu.
  std::snprintf(number, sizeof number, "_%04zu.vtu", steps.size());
  const std::string stepFile = pvd.stem().string() + number;
  // The list names the step without its directory, since both files lie side by side; only
  // stepName, used for writing, carries the path.
  steps.push_back({t, stepFile});
  const std::string stepName = (pvd.parent_path() / stepFile).string();
  if (verbosity >= 0)
    std::printf("\t\t save  step %zu t = %s grid = %d in %s\n", steps.size() - 1, shortestText(t).c_str(),
                a.g->identity(), stepName.c_str());
  // The step goes first: if writing it throws, the .pvd file does not yet name it.
  writeVtu(stepName, a.mesh, a.fields, asText);
  {
    AtomicFile file(name);
    WritePvd(file.stream(), steps);
    file.commit();
  }
  // Recorded only after both files are written, so a failed step leaves the series as it was and
  // its number is taken again.
  engine::timeSeries[key] = std::move(steps);
}
