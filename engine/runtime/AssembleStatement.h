#pragma once
#include "runtime/instr.h"

class Analyser;
class CTab;
class Expr;
struct Iden;

// assemble(mesh, A, B) = e, A and B of one kind: B(p) becomes, for every degree of freedom p, the sum
// over the triangles holding p of e evaluated at p's support point with A equal to p's basis function.
class Iassemble : public Instr {
public:
  Iassemble(CTab* hat, CTab* result, Iden* mesh, const Expr* e, Analyser& a)
      : hat(hat), result(result), mesh(mesh), e(e), a(a) {}
  void execute() const override;

  CTab* hat;
  CTab* result;
  Iden* mesh;
  const Expr* e;
  Analyser& a;
};
