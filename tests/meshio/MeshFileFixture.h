#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../mesh/BorderFixture.h"
#include "core/clerror.h"
#include "mesh/MeshGeom.h"
#include "meshio/MeshRead.h"

// A generated mesh with its geometry; the mesh is released first.
struct SampleMesh {
  std::unique_ptr<zent::Geometry> G;
  std::unique_ptr<zent::Triangles> th;
};

// Square [0,4]² (label 1) around a square sub-domain (label 2) and a circular hole (label 3).
inline SampleMesh MakeSampleMesh() {
  Border b;
  b.polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1);
  b.polygon({{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}}, 2);
  b.polygon(CirclePoints(16, -0.6, {2.8, 2.6}), 3, false);
  SampleMesh s;
  s.G.reset(zent::ConstGeometry(b.data()));
  for (int i = 0; i < s.G->nbv; ++i) s.G->vertices[i].m = zent::Metric::Isotropic(0.4);
  s.th = zent::Triangles::Generate(*s.G, 5000);
  return s;
}

// What the files must keep of a mesh: its vertices, the triangles inside with the label of their
// sub-domain, the labelled Edges, the area inside.
struct MeshSummary {
  std::vector<zent::R2> xy;
  std::vector<int> vertexRef;
  std::vector<std::array<int, 4>> triangles;  // three vertex numbers and the label
  std::map<std::pair<int, int>, int> edges;   // smaller vertex number first
  double area = 0;
  int quadrilaterals = 0;
};

inline MeshSummary Summarize(const zent::Triangles& th) {
  MeshSummary s;
  for (int i = 0; i < th.nbv; ++i) {
    s.xy.push_back(th.vertices[i].r);
    s.vertexRef.push_back(th.vertices[i].ref);
  }
  std::vector<int32_t> table(th.nbt);
  th.SubDomainOfTriangles(table.data());
  for (int i = 0; i < th.nbt; ++i) {
    if (table[i] < 0) continue;
    const zent::Triangle& t = th.triangles[i];
    s.triangles.push_back({th.Number(t.v[0]), th.Number(t.v[1]), th.Number(t.v[2]), th.subdomains[table[i]].ref});
    s.area += cross(t.v[1]->r - t.v[0]->r, t.v[2]->r - t.v[0]->r) / 2;
  }
  for (int i = 0; i < th.nbe; ++i) {
    const int a = th.Number(th.edges[i].v[0]), b = th.Number(th.edges[i].v[1]);
    s.edges[{std::min(a, b), std::max(a, b)}] = th.edges[i].ref;
  }
  s.quadrilaterals = th.NbOfQuad;
  return s;
}

// Message of the ErrorExec raised by f, "(no error)" when there is none; standard error is captured.
template <class F>
std::string ExecError(F&& f, std::string* err = nullptr) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  std::string message = "(no error)";
  try {
    f();
  } catch (const ErrorExec& e) {
    message = e.ErrorMessage.Text();
  }
  const std::string e = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  if (err) *err = e;
  return message;
}

inline std::string DataFile(const std::string& name) { return std::string(VELMORA_TEST_DATA) + "/data/" + name; }
