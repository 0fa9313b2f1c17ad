#pragma once
#include "runtime/meshexpr.h"

class Analyser;

// The mesh of host arrays: vertices nv x 3 (x, y, label), triangles nt x 4 (vertex numbers from 1,
// region), column-major; borrowed for the build. A mesh that cannot be made is "Create scilab mesh".
class Iscilabmesh : public MeshExpr {
public:
  Iscilabmesh(const double* vertices, int nv, const int* triangles, int nt)
      : MeshExpr(nullptr), vertices(vertices), nv(nv), triangles(triangles), nt(nt) {}
  Grid* build() const override;
  const double* vertices;
  int nv;
  const int* triangles;
  int nt;
};

// A mesh identifier outside the identifier table, released with the Analyser's nodes.
class HostMesh : public Node {
public:
  explicit HostMesh(const char* name) : iden(name) { iden.type = Iden::maillage; }
  ~HostMesh() override;
  Iden iden;
};
