#pragma once
#include "runtime/expr.h"
#include "runtime/instr.h"

class Analyser;
class CTab;
struct Iden;

// convect(mesh, u, v, dt, f) in an expression: f at the foot of the characteristic through the
// current point, velocity (u, v), all three arrays on the mesh's grid.
class Econvec2 : public Expr {
public:
  Econvec2(Analyser& program, Iden* mesh, Iden* u, Iden* v, Iden* f, const Expr* dt)
      : Expr(dt->height() + 1), program(program), mesh(mesh), u(u), v(v), f(f), dt(dt) {}
  double eval() const override;
  const Expr* d(Derivation& dv) const override;

  Analyser& program;
  Iden* mesh;
  Iden* u;
  Iden* v;
  Iden* f;
  const Expr* dt;
};

// convect(mesh, u, v, dt, F, f [, G, g]): F (and G) become the fields f (and g) convected along the
// velocity (u, v) over dt, vertex by vertex. Every field is sampled before any value is written.
class Iconvec : public Instr {
public:
  Iconvec(Analyser& program, CTab* first, CTab* second, Iden* mesh, const Expr* u, const Expr* v, const Expr* dt,
          const Expr* firstField, const Expr* secondField)
      : program(program), first(first), second(second), mesh(mesh), u(u), v(v), dt(dt), firstField(firstField),
        secondField(secondField) {}
  void execute() const override;

  Analyser& program;
  CTab* first;
  CTab* second;  // may be null
  Iden* mesh;
  const Expr* u;
  const Expr* v;
  const Expr* dt;
  const Expr* firstField;
  const Expr* secondField;  // null without second
};
