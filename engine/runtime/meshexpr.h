#pragma once
#include "lang/iden.h"
#include "runtime/instr.h"

class Analyser;
class Expr;
class Grid;
class IdenTable;
class TextPart;

// The grid of a mesh identifier, which holds its first reference; null before its first mesh
// statement.
inline Grid* meshGrid(const Iden* mesh) { return mesh ? static_cast<Grid*>(mesh->object) : nullptr; }

// The execution error " STATEMENT: the mesh NAME has not been built".
[[noreturn]] void raiseNotBuilt(const Iden* mesh, const char* statement);
// The grid a mesh statement has given to a mesh identifier; raiseNotBuilt otherwise.
Grid& builtGrid(const Iden* mesh, const char* statement);

// Releases the grids of every mesh identifier of the table: the Analyser is going.
void releaseMeshGrids(IdenTable& table);

// A mesh expression builds a new grid whose single reference passes to the caller.
class MeshExpr : public Node {
public:
  explicit MeshExpr(const TextPart* picture) : picture(picture) {}
  virtual Grid* build() const = 0;
  const TextPart* picture;  // PostScript file of the statement, or null
};

// mesh th = expression: binds the new grid to th and makes it the active mesh; without an
// expression it only makes th's grid active.
class MeshCode : public Instr {
public:
  MeshCode(const MeshExpr* expr, Iden* mesh, Analyser* an) : expr(expr), mesh(mesh), an(an) {}
  void execute() const override;
  const MeshExpr* expr;
  Iden* mesh;
  Analyser* an;
};

class Ebuildmesh : public MeshExpr {
public:
  Ebuildmesh(const TextPart* picture, Analyser* an, const Expr* borders)
      : MeshExpr(picture), an(an), borders(borders) {}
  Grid* build() const override;
  Analyser* an;
  const Expr* borders;
};

// The vertices of mesh move to (fx, fy) evaluated at their old positions.
class Emovemesh : public MeshExpr {
public:
  Emovemesh(const TextPart* picture, const Expr* fx, const Expr* fy, Iden* mesh, Analyser* an)
      : MeshExpr(picture), fx(fx), fy(fy), mesh(mesh), an(an) {}
  Grid* build() const override;
  const Expr* fx;
  const Expr* fy;
  Iden* mesh;
  Analyser* an;
};

// th(keep, region): the triangles of th where keep is nonzero; the new boundary edges get the
// region value of the kept triangle along them (1 without region).
class Etruncmesh : public MeshExpr {
public:
  Etruncmesh(const TextPart* picture, const Expr* keep, const Expr* region, Iden* mesh, Analyser* an)
      : MeshExpr(picture), keep(keep), region(region), mesh(mesh), an(an) {}
  Grid* build() const override;
  const Expr* keep;
  const Expr* region;  // may be null
  Iden* mesh;
  Analyser* an;
};
