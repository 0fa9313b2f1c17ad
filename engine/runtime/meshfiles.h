#pragma once
#include "runtime/instr.h"
#include "runtime/meshexpr.h"

class Analyser;
class Expr;
class TextPart;
struct Iden;

// readmesh(file [, renumber]): the mesh of a file, in the keyword format or the format its name's
// ending gives; renumbered only when the flag is given and nonzero.
class Ireadmesh : public MeshExpr {
public:
  Ireadmesh(const TextPart* file, Analyser* an, const Expr* renumber)
      : MeshExpr(nullptr), file(file), an(an), renumber(renumber) {}
  Grid* build() const override;
  const TextPart* file;
  Analyser* an;
  const Expr* renumber;  // may be null
};

// savemesh(file [, mesh]): writes the mesh in the format its name's ending chooses.
class Isavemesh : public Instr {
public:
  Isavemesh(const TextPart* file, Iden* mesh, Analyser* an) : file(file), mesh(mesh), an(an) {}
  void execute() const override;
  const TextPart* file;
  Iden* mesh;
  Analyser* an;
};
